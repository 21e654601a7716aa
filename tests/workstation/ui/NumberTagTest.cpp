// A map object's number tag, laid out once and painted from its glyphs, draws exactly what
// drawing its text on the filled box draws: on an opaque and a transparent surface, in a
// translated painter, for numbers of every length and the fonts the map uses.

#include "workstation/ui/NumberTag.h"

#include "utils/gui/Canvas.h"
#include "utils/gui/FontMap.h"

#include <QImage>
#include <QPainter>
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
    QPoint shift;
    QPoint at;
};

QImage Drawn(QImage::Format format, const QFont& font, const QString& text, Placement where)
{
    QImage image = Blank(format);
    QPainter painter(&image);
    painter.translate(where.shift);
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
    const Placement places[] = {{{0, 0}, {3, 4}}, {{17, 9}, {-5, 2}}, {{0, 0}, {60, 30}}};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const QFont& font : fonts)
            for (const QString& text : texts)
                for (const Placement& where : places) {
                    NumberTag tag;
                    EXPECT_EQ(Tagged(format, font, text, where, tag),
                              Drawn(format, font, text, where))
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

} // namespace
