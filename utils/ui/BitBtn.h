#pragma once
// A push button of a standard kind: the kind gives its glyph, its modal result and its
// role in the dialog (OK and Yes are default buttons, Cancel and No answer Esc).

#include <QPushButton>

namespace utils {

enum class TBitBtnKind
{
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

class TBitBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);

    TBitBtnKind Kind() const { return kind_; }
    // Sets glyph, modal result and role of the kind; the caption stays as it is.
    void SetKind(TBitBtnKind kind);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // Esc clicks the first cancel button of a dialog.
    bool IsCancel() const { return cancel_; }

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

private:
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    int modalResult_ = 0;
    bool cancel_ = false;
    int tag_ = 0;
};

} // namespace utils
