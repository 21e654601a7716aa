/*
 * A QPushButton that carries a kind, a modal result, a cancel flag and a tag. SetKind derives the
 * icon, modal result, cancel flag and default-button state from the kind in one switch; the tag
 * and caption are left to the caller.
 */
#include "utils/ui/BitBtn.h"

#include "utils/ModalResult.h"

#include <QStyle>

namespace utils {

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    struct KindInfo
    {
        QStyle::StandardPixmap glyph;
        int modalResult;
        bool isDefault;
        bool isCancel;
    };
    // SP_CustomBase stands for "no glyph", so bkCustom ends with the icon cleared, mrNone, and
    // neither default nor cancel set.
    KindInfo info{QStyle::SP_CustomBase, mrNone, false, false};
    switch (kind) {
    case TBitBtnKind::bkCustom:
        break;
    case TBitBtnKind::bkOK:
        info = {QStyle::SP_DialogOkButton, mrOk, true, false};
        break;
    case TBitBtnKind::bkCancel:
        info = {QStyle::SP_DialogCancelButton, mrCancel, false, true};
        break;
    case TBitBtnKind::bkHelp:
        // Help and Close get a glyph but no modal result.
        info = {QStyle::SP_DialogHelpButton, mrNone, false, false};
        break;
    case TBitBtnKind::bkYes:
        info = {QStyle::SP_DialogYesButton, mrYes, true, false};
        break;
    case TBitBtnKind::bkNo:
        info = {QStyle::SP_DialogNoButton, mrNo, false, true};
        break;
    case TBitBtnKind::bkClose:
        info = {QStyle::SP_DialogCloseButton, mrNone, false, false};
        break;
    case TBitBtnKind::bkAbort:
        info = {QStyle::SP_DialogAbortButton, mrAbort, false, false};
        break;
    case TBitBtnKind::bkRetry:
        info = {QStyle::SP_DialogRetryButton, mrRetry, false, false};
        break;
    case TBitBtnKind::bkIgnore:
        info = {QStyle::SP_DialogIgnoreButton, mrIgnore, false, false};
        break;
    case TBitBtnKind::bkAll:
        info = {QStyle::SP_DialogYesToAllButton, mrAll, false, false};
        break;
    }
    // This overwrites any result set earlier through SetModalResult; to keep a custom result, call
    // SetModalResult after SetKind.
    kind_ = kind;
    modalResult_ = info.modalResult;
    cancel_ = info.isCancel;
    // Passing false also clears an earlier default, for example when a bkOK button becomes
    // bkCancel.
    setDefault(info.isDefault);
    setIcon(info.glyph == QStyle::SP_CustomBase ? QIcon() : style()->standardIcon(info.glyph));
}

} // namespace utils
