#pragma once
// A font that also turns numbers into text: as a number in one of the float formats
// (with its precision and decimals) or as a date, a time or both. Scale labels and meter
// values are drawn in such a font and formatted by it.

#include "components/display/FloatFormat.h"

#include <QFont>
#include <QObject>
#include <QString>

namespace display {

enum TExtFloatFormat
{
    efGeneral,
    efExponent,
    efFixed,
    efNumber,
    efCurrency,
    efDateTime,
    efCompactDateTime,
    efDate,
    efTime
};

// The number settings of a font, read and written as one.
struct TNumericFormat
{
    TExtFloatFormat Format = efFixed;
    int Precision = 15;
    int Digits = 2;
};

class TNumericFont : public QObject
{
    Q_OBJECT

public:
    TNumericFont();

    // The font proper (family, size, weight, style) and its colour number (0x00BBGGRR).
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    int Color() const { return color_; }
    void SetColor(int color);

    int Digits() const { return digits_; }
    void SetDigits(int value);
    TExtFloatFormat Format() const { return format_; }
    void SetFloatFormat(TExtFloatFormat value);
    int Precision() const { return precision_; }
    void SetPrecision(int value);
    QString DateFormat() const { return dateFormat_; }
    void SetDateFormat(const QString& value);
    QString TimeFormat() const { return timeFormat_; }
    void SetTimeFormat(const QString& value);

    // Stored as they come: no checks and no change notification.
    TNumericFormat GetFormat() const { return {format_, precision_, digits_}; }
    void SetFormat(const TNumericFormat& format);

    // The value as text in the font's format. Number formats use the default locale's
    // separators; a value that is no date-time gives an empty date or time text.
    QString String(double value) const;

    // A plain font copies only the font settings; a numeric font the number settings too.
    void Assign(const QFont& source);
    void Assign(const TNumericFont& source);

Q_SIGNALS:
    // Any font or number setting changed.
    void Changed();

private:
    static bool IsNumberFormat(TExtFloatFormat format) { return format <= efCurrency; }
    void UpdateTextLength();

    QFont font_;
    int color_ = 0x000000;
    int digits_ = 2;
    TExtFloatFormat format_ = efFixed;
    int precision_ = 15;
    QString dateFormat_ = QStringLiteral("dd.mm.yyyy");
    QString timeFormat_ = QStringLiteral("hh:nn:ss");
};

} // namespace display
