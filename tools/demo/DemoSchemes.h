#pragma once
// The wiring-scheme pictures of the link program's synoptic view, drawn rather than
// shipped: one per suspension type, under the names the view loads from Images/LRSchems.
// A picture shows the suspension's levels from the bottom up, 58 pixels apart like the
// view's read-outs, the lowest level's centre 30 pixels above the picture's bottom edge,
// each with its number.

#include <QImage>
#include <QList>
#include <QString>

namespace demo {

constexpr int kSchemeLevels = 20;
constexpr int kSchemeLevelStep = 58;
constexpr int kSchemeBottomMargin = 30;
constexpr int kSchemeWidth = 150;
constexpr int kSchemeHeight = 80 + (kSchemeLevels - 1) * kSchemeLevelStep + kSchemeBottomMargin;

struct DemoScheme
{
    QString FileName; // in Images/LRSchems
    QString Title;    // the suspension type as the view's buttons name it
    bool Resistive;   // a chain of resistors between two wires, else a digital line
    int Levels;       // levels drawn
};

QList<DemoScheme> DemoSchemes();
QImage DrawSchemePicture(const DemoScheme& scheme);

} // namespace demo
