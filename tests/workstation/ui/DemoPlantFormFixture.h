#pragma once
// A fresh copy of the demo plant as the working folder of a workstation made in the test
// process: a runtime folder and a registry of the test's own, the workstation's title, and
// every modal dialog answered through AnswerDialog.

#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "support/PrivateRuntimeFolder.h"
#include "utils/ApplicationTitle.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogMode.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/ReportForm.h"
#include "workstation/ui/TSBMapForm.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace wstest {

class DemoPlantFormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(testsupport::UsePrivateRuntimeFolder(dir_.filePath("runtime")));
        platform::Registry::SetStorageFile(dir_.filePath("registry.ini"));
        work_ = dir_.filePath("plant");
        QProcess make;
        make.start(QStringLiteral(MAKE_DEMO_PLANT_PATH), {work_});
        ASSERT_TRUE(make.waitForFinished(30000));
        ASSERT_EQ(make.exitCode(), 0);
        saved_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work_));
        utils::SetApplicationTitle(ws::kWorkstationTitle);
        utils::SetModalDialogHook([this](QDialog& dialog) { return AnswerDialog(dialog); });
    }
    void TearDown() override
    {
        utils::SetModalDialogHook({});
        QDir::setCurrent(saved_);
        utils::SetApplicationTitle(QString());
        platform::Registry::SetStorageFile(QString());
        platform::WindowPresence::SetRuntimeFolder(QString());
    }

    // Every dialog by default: counted and answered with `answer_`.
    virtual int AnswerDialog(QDialog&)
    {
        ++questions_;
        return answer_;
    }

    QTemporaryDir dir_;
    QString work_;
    QString saved_;
    int answer_ = utils::mrNo;
    int questions_ = 0;
};

// The demo plant's main form made, created and shown, with its object map and report form.
class ShownDemoFormFixture : public DemoPlantFormFixture
{
protected:
    void SetUp() override
    {
        DemoPlantFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        form_ = std::make_unique<ws::TFactoryMapForm>();
        form_->LinkProgram.clear();
        ASSERT_TRUE(form_->FormCreate());
        form_->show();
        map_ = form_->TSBMapForm();
        reports_ = form_->ReportForm();
        ASSERT_TRUE(map_ && reports_);
    }
    void TearDown() override
    {
        form_.reset();
        DemoPlantFormFixture::TearDown();
    }

    // The n-th object with several suspensions and several levels.
    ws::PlantObject* Silo(int n)
    {
        for (ws::PlantObject* object : form_->Model()->SilageSlots) {
            if (object && object->TSBCount() > 1 && object->GetLevelCount() > 2 && n-- == 0)
                return object;
        }
        return nullptr;
    }

    std::unique_ptr<ws::TFactoryMapForm> form_;
    ws::TTSBMapForm* map_ = nullptr;
    ws::TReportForm* reports_ = nullptr;
};

} // namespace wstest
