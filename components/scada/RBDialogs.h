#pragma once
// The questions and error notices the report-base code shows: the replacement question
// of file creation and the field list's index errors. They go to the message dialog by
// default; a program or a test can put its own handlers in place.

#include <QString>
#include <functional>

namespace scada {

using RBConfirmHandler = std::function<bool(const QString& text)>;
using RBErrorHandler = std::function<void(const QString& text)>;

// Empty handlers restore the defaults (a Yes/No question and an error box, captioned
// with the application name).
void SetRBDialogHandlers(RBConfirmHandler confirm, RBErrorHandler error);

bool RBConfirm(const QString& text);
void RBShowError(const QString& text);

} // namespace scada
