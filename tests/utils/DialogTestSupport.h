#pragma once
// Scoped settings of the dialog mode for tests: each restores the default on leaving.

#include "utils/ui/DialogMode.h"

#include <QStringList>

class ScopedDialogMode
{
public:
    explicit ScopedDialogMode(utils::MessageDialogMode mode) { utils::SetMessageDialogMode(mode); }
    ~ScopedDialogMode() { utils::SetMessageDialogMode(utils::MessageDialogMode::Automatic); }
};

// Collects the texts of non-interactive dialogs.
class CapturedSink
{
public:
    CapturedSink()
    {
        utils::SetNonInteractiveSink([this](const QString& text) { texts.append(text); });
    }
    ~CapturedSink() { utils::SetNonInteractiveSink({}); }
    QStringList texts;
};

class ScopedModalHook
{
public:
    explicit ScopedModalHook(utils::ModalDialogHook hook)
    {
        utils::SetModalDialogHook(std::move(hook));
    }
    ~ScopedModalHook() { utils::SetModalDialogHook({}); }
};
