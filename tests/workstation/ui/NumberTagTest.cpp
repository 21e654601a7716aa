// A map object's number tag, laid out once and painted from its glyphs, draws exactly what
// drawing its text on the filled box draws: on an opaque and a transparent surface, in a
// translated painter, for numbers of every length and the fonts the map uses.

#include "workstation/ui/NumberTag.h"

#include "utils/gui/Canvas.h"
#include "utils/gui/FontMap.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace ws;

namespace {

const QColor kBox(0xFF, 0xFF, 0xA0);

QImage Blank(QImage::Format format)
{
    QImage image(120, 60, format);
    image.fill(QColor(40, 90, 160, 200));
    return image;
}

// Where the painter stands: the tag drawn at (x, y) of a painter moved by `shift`.
struct Placement
{
    QPointF shift;
    QPoint at;
    double scale = 1.0;
};

QImage Drawn(QImage::Format format, const QFont& font, const QString& text, Placement where)
{
    QImage image = Blank(format);
    QPainter painter(&image);
    painter.translate(where.shift);
    painter.scale(where.scale, where.scale);
    painter.setFont(font);
    painter.setBrush(kBox);
    utils::Canvas canvas(painter);
    canvas.setFontColor(Qt::black);
    canvas.TextOut(where.at.x(), where.at.y(), text, canvas.TextWidth(text));
    return image;
}

QImage Tagged(QImage::Format format, const QFont& font, const QString& text, Placement where,
              NumberTag& tag)
{
    QImage image = Blank(format);
    QPainter painter(&image);
    painter.translate(where.shift);
    painter.scale(where.scale, where.scale);
    painter.setFont(font);
    painter.setPen(Qt::red);
    tag.Prepare(text, font, &image);
    tag.Paint(painter, where.at, kBox, Qt::black);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red)) << "the pen is kept";
    return image;
}

TEST(NumberTag, PaintsWhatDrawingTheTextPaints)
{
    const QFont fonts[] = {utils::MakeFont(QStringLiteral("MS Sans Serif"), 8, true),
                           utils::MakeFont(QStringLiteral("Arial"), 11)};
    const QString texts[] = {"1", "17", "208", "1024", "Б-12", ""};
    // Whole and part pixels, a scaled painter, and a box cut by the image's edge.
    const Placement places[] = {{{0, 0}, {3, 4}},      {{17, 9}, {-5, 2}},    {{0, 0}, {60, 30}},
                                {{0.5, 0.25}, {3, 4}}, {{0, 0}, {3, 4}, 1.5}, {{0, 0}, {110, 52}},
                                {{-4, -3}, {1, 1}}};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const QFont& font : fonts)
            for (const QString& text : texts)
                for (const Placement& where : places) {
                    // The same tag again paints from what the first paint kept.
                    NumberTag tag;
                    const QImage first = Tagged(format, font, text, where, tag);
                    EXPECT_EQ(first, Drawn(format, font, text, where))
                        << qPrintable(text) << " in " << qPrintable(font.family()) << " at "
                        << where.at.x() << "," << where.at.y();
                    EXPECT_EQ(Tagged(format, font, text, where, tag), first)
                        << qPrintable(text) << " in " << qPrintable(font.family()) << " at "
                        << where.at.x() << "," << where.at.y();
                }
}

TEST(NumberTag, FollowsANewTextAndKeepsItsSize)
{
    const QFont font = utils::MakeFont(QStringLiteral("MS Sans Serif"), 8, true);
    const Placement where{{0, 0}, {3, 4}};
    NumberTag tag;
    Tagged(QImage::Format_RGB32, font, "7", where, tag);
    const QSize shortSize = tag.Size();
    EXPECT_EQ(Tagged(QImage::Format_RGB32, font, "1207", where, tag),
              Drawn(QImage::Format_RGB32, font, "1207", where));
    EXPECT_GT(tag.Size().width(), shortSize.width());
    EXPECT_EQ(tag.Size().height(), shortSize.height());
}

// A map paints its tags on widgets, whose text a font engine may smooth otherwise than an
// image's: the tag painted on a widget, once and over again in other colours and places,
// shows what drawing the text there shows.
class TextWidget : public QWidget
{
public:
    std::function<void(QPainter&)> Draw;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Draw(painter);
    }
};

QImage Rendered(QWidget& widget, QImage::Format format)
{
    QImage image = Blank(format);
    widget.render(&image, QPoint(7, 5), QRegion(), QWidget::RenderFlags());
    return image;
}

TEST(NumberTag, PaintsOnAWidgetWhatDrawingTheTextPaints)
{
    const QFont font = utils::MakeFont(QStringLiteral("MS Sans Serif"), 8, true);
    struct Look
    {
        QPoint at;
        QColor box, ink;
    } looks[] = {{{3, 4}, kBox, Qt::black},
                 {{20, 11}, kBox, Qt::black},
                 {{2, 2}, QColor(0x20, 0x40, 0xE0), Qt::white},
                 {{-3, 30}, kBox, Qt::black}};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        NumberTag tag; // one tag through every look, as an object paints poll after poll
        for (const Look& look : looks) {
            TextWidget tagged;
            tagged.resize(90, 45);
            tagged.Draw = [&](QPainter& painter) {
                tag.Prepare(QStringLiteral("1024"), font, &tagged);
                tag.Paint(painter, look.at, look.box, look.ink);
            };
            TextWidget drawn;
            drawn.resize(90, 45);
            drawn.Draw = [&](QPainter& painter) {
                painter.setFont(font);
                painter.setBrush(look.box);
                utils::Canvas canvas(painter);
                canvas.setFontColor(look.ink);
                canvas.TextOut(look.at.x(), look.at.y(), QStringLiteral("1024"),
                               canvas.TextWidth(QStringLiteral("1024")));
            };
            const QImage expected = Rendered(drawn, format);
            EXPECT_EQ(Rendered(tagged, format), expected) << look.at.x() << "," << look.at.y();
            EXPECT_EQ(Rendered(tagged, format), expected) << "painted again";
        }
    }
}

} // namespace
