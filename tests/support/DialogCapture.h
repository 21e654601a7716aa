#pragma once
// Catches the message dialogs shown during a test: each dialog's kind and its text as a
// non-interactive run would write it (line breaks shown as " | "), answered with its
// default button.

#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"

#include <QDialog>
#include <QStringList>

#include <vector>

namespace testsupport {

class DialogCapture
{
public:
    struct Message
    {
        int kind;
        QString text;
    };

    DialogCapture()
    {
        utils::SetModalDialogHook([this](QDialog& dialog) {
            auto* form = dynamic_cast<utils::TMsgDlgForm*>(&dialog);
            if (!form)
                return 0;
            messages.push_back({form->DialogType(), form->NonInteractiveText()});
            return form->DefaultResult();
        });
    }
    ~DialogCapture() { utils::SetModalDialogHook({}); }
    DialogCapture(const DialogCapture&) = delete;
    DialogCapture& operator=(const DialogCapture&) = delete;

    std::vector<Message> messages;
};

} // namespace testsupport
