#pragma once
// Geometry probes of laid-out forms: nothing clipped, nothing overlapping.

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// A readable name of a widget for failure messages.
inline QString ProbeName(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return QStringLiteral("label \"%1\"").arg(label->text());
    return QString::fromLatin1(w->metaObject()->className());
}

// Pairs of shown children of `parent` whose rectangles overlap, as "a / b" texts.
inline QStringList OverlappingChildren(const QWidget& parent)
{
    QList<QWidget*> shown;
    for (QWidget* w : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && !w->isWindow())
            shown.append(w);
    QStringList overlaps;
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                overlaps << ProbeName(shown[i]) + QStringLiteral(" / ") + ProbeName(shown[j]);
    return overlaps;
}

// Shown children of `parent` that reach beyond its rectangle.
inline QStringList ChildrenOutside(const QWidget& parent)
{
    QStringList outside;
    for (QWidget* w : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && !w->isWindow() && !parent.rect().contains(w->geometry()))
            outside << ProbeName(w);
    return outside;
}

// Whether a label shows its whole text (its rectangle holds the text's size).
inline bool LabelShowsAllText(const QLabel& label)
{
    const QSize need = label.fontMetrics().size(0, label.text());
    return label.contentsRect().width() >= need.width() &&
           label.contentsRect().height() >= need.height();
}

// Whether any pixel of `area` in `image` differs from `background` (something is drawn
// there).
inline bool AreaDrawn(const QImage& image, const QRect& area, const QColor& background)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && image.pixelColor(x, y) != background)
                return true;
    return false;
}

// Whether a pixel of colour `color` lies within `radius` pixels of `at`.
inline bool ColorNear(const QImage& image, QPoint at, int radius, const QColor& color)
{
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            if (image.valid(x, y) && image.pixelColor(x, y) == color)
                return true;
    return false;
}

// Lays `window` out at each size, first without and then with the `warning` panel shown, and
// runs `check` at each. The panel keeps its place whether shown or not, so showing it must
// move nothing of `steady`.
inline void ForEachSizeWithAndWithoutAWarning(QWidget& window, QWidget& warning,
                                              const QWidget& steady, const QList<QSize>& sizes,
                                              const std::function<void()>& check)
{
    const auto inWindow = [&window, &steady] {
        return QRect(steady.mapTo(&window, QPoint(0, 0)), steady.size());
    };
    for (const QSize size : sizes) {
        for (const bool warned : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height()
                                            << (warned ? " with a warning" : ""));
            warning.hide();
            window.resize(size);
            window.show();
            QCoreApplication::processEvents();
            const QRect before = inWindow();
            warning.setVisible(warned);
            QCoreApplication::processEvents();
            EXPECT_EQ(inWindow(), before);
            check();
        }
    }
}

} // namespace testsupport
