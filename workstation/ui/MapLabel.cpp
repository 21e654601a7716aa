/*
 * Turns the records of a map label file into hidden TMapLabel widgets on the map box and gives the
 * frame tabs captions from the same file. LoadMapLabels reads the file once, makes each label
 * through MakeMapLabel, then merges the file's captions into the current tab texts. The returned
 * labels are passed on to MapFrames::SetLabels; ShowFrame then shows only those of the current
 * frame.
 */
#include "workstation/ui/MapLabel.h"

#include "utils/gui/ColorNumber.h"
#include "utils/gui/FontMap.h"
#include "workstation/ui/LabelColor.h"

#include <QTabBar>

namespace ws {

TMapLabel::TMapLabel(QWidget* owner) : QLabel(owner)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

TMapLabel* MakeMapLabel(const MapLabelRecord& record, QWidget& mapBox, QPoint scroll)
{
    auto* label = new TMapLabel(&mapBox);
    // The label stays hidden until ShowFrame decides whether its frame is shown.
    label->hide();
    label->Frame = record.Frame;

    QFont font = utils::MakeFont(record.FontName, record.FontSize, record.Style & mlsBold,
                                 record.Style & mlsItalic);
    font.setUnderline(record.Style & mlsUnderline);
    font.setStrikeOut(record.Style & mlsStrikeOut);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, utils::ColorFromNumber(record.FontColor));
    label->setPalette(palette);
    ApplyLabelColor(*label, record.LabelColor);

    label->setText(record.Text);
    // Word wrap is set before the size is worked out, because heightForWidth below depends on it.
    label->setWordWrap(record.Width != 0);
    QSize size(record.Width, record.Height);
    // Width 120 with height 0 keeps width 120 and takes the height the wrapped text needs. A width
    // of 0 takes the size hint and ignores any given height.
    if (record.Width == 0 || record.Height == 0) {
        // Sized from the text; a given width stays and the text wraps inside it.
        if (record.Width != 0)
            size = QSize(record.Width, label->heightForWidth(record.Width));
        else
            size = label->sizeHint();
    }
    // The record's position is relative to the whole map; subtracting the scroll offset places the
    // label in the scrolled box.
    label->setGeometry(record.Left - scroll.x(), record.Top - scroll.y(), size.width(),
                       size.height());
    return label;
}

std::vector<TMapLabel*> LoadMapLabels(const QString& fileName, QWidget& mapBox, QTabBar& frameTabs,
                                      QPoint scroll)
{
    std::vector<TMapLabel*> labels;
    const auto data = ReadMapLabelFile(fileName);
    // A file that cannot be read gives no labels and leaves the tabs as they are.
    if (!data)
        return labels;
    for (const MapLabelRecord& record : data->Labels)
        labels.push_back(MakeMapLabel(record, mapBox, scroll));

    QStringList tabs;
    for (int i = 0; i < frameTabs.count(); ++i)
        tabs.append(frameTabs.tabText(i));
    tabs = ApplyFrameCaptions(tabs, data->Captions);
    // The merged list may be longer than the tab strip; the extra captions become new tabs.
    for (int i = 0; i < tabs.size(); ++i) {
        if (i < frameTabs.count())
            frameTabs.setTabText(i, tabs[i]);
        else
            frameTabs.addTab(tabs[i]);
    }
    return labels;
}

} // namespace ws
