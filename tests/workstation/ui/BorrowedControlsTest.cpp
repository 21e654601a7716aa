// Controls lent by one form to another: they leave their home (a place in a nested layout
// or a plain geometry), keep their own shown or hidden state, and go back to the same
// place, in the same order, when returned or when the borrower goes.

#include "workstation/ui/BorrowedControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ws::TBorrowedControls;

class BorrowedControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lender: a row [clock, tabs, warning] over a column [strip, legend], and a
        // loose label placed by its geometry.
        auto* outer = new QVBoxLayout(&lender_);
        row_ = new QHBoxLayout;
        outer->addLayout(row_);
        clock_ = Add(row_, "clock");
        tabs_ = Add(row_, "tabs", 1);
        warning_ = Add(row_, "warning");
        column_ = new QVBoxLayout;
        outer->addLayout(column_);
        strip_ = Add(column_, "strip");
        legend_ = Add(column_, "legend", 2);
        loose_ = new QLabel(QStringLiteral("loose"), &lender_);
        loose_->setGeometry(300, 200, 50, 20);
        warning_->hide();
        lender_.resize(600, 400);
        lender_.show();
        host_ = std::make_unique<QWidget>();
        host_->resize(500, 300);
        host_->show();
    }

    QLabel* Add(QBoxLayout* layout, const char* name, int stretch = 0)
    {
        auto* label = new QLabel(QString::fromLatin1(name), &lender_);
        label->setObjectName(QString::fromLatin1(name));
        layout->addWidget(label, stretch);
        return label;
    }

    QWidget lender_;
    std::unique_ptr<QWidget> host_;
    QHBoxLayout* row_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* tabs_ = nullptr;
    QLabel* warning_ = nullptr;
    QLabel* strip_ = nullptr;
    QLabel* legend_ = nullptr;
    QLabel* loose_ = nullptr;
};

TEST_F(BorrowedControlsTest, ControlsGoBackToTheirLayoutPlacesAndGeometry)
{
    TBorrowedControls borrowed;
    borrowed.Borrow(clock_, host_.get(), QPoint(0, 0));
    borrowed.Borrow(legend_, host_.get(), QPoint(380, 100));
    borrowed.Borrow(warning_, host_.get(), QPoint(200, 0));
    borrowed.Borrow(loose_, host_.get(), QPoint(10, 150));

    for (QWidget* w : {static_cast<QWidget*>(clock_), static_cast<QWidget*>(legend_),
                       static_cast<QWidget*>(warning_), static_cast<QWidget*>(loose_)}) {
        EXPECT_EQ(w->parentWidget(), host_.get()) << w->objectName().toStdString();
        EXPECT_TRUE(borrowed.Holds(w));
    }
    EXPECT_EQ(clock_->pos(), QPoint(0, 0));
    EXPECT_EQ(legend_->pos(), QPoint(380, 100));
    EXPECT_FALSE(clock_->isHidden());
    EXPECT_TRUE(warning_->isHidden()); // hidden stays hidden
    EXPECT_EQ(row_->count(), 1);
    EXPECT_EQ(column_->count(), 1);

    // The alarm logic shows the warning panel while it is away.
    warning_->show();
    borrowed.ReturnAll();

    EXPECT_TRUE(borrowed.Empty());
    ASSERT_EQ(row_->count(), 3);
    EXPECT_EQ(row_->itemAt(0)->widget(), clock_);
    EXPECT_EQ(row_->itemAt(1)->widget(), tabs_);
    EXPECT_EQ(row_->itemAt(2)->widget(), warning_);
    EXPECT_EQ(row_->stretch(1), 1);
    ASSERT_EQ(column_->count(), 2);
    EXPECT_EQ(column_->itemAt(1)->widget(), legend_);
    EXPECT_EQ(column_->stretch(1), 2);
    EXPECT_EQ(loose_->geometry(), QRect(300, 200, 50, 20));
    for (QWidget* w : {static_cast<QWidget*>(clock_), static_cast<QWidget*>(legend_),
                       static_cast<QWidget*>(warning_), static_cast<QWidget*>(loose_)}) {
        EXPECT_EQ(w->parentWidget(), &lender_);
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    }
}

TEST_F(BorrowedControlsTest, BorrowingAgainOnlyMovesAndKeepsTheFirstHome)
{
    TBorrowedControls borrowed;
    borrowed.Borrow(tabs_, host_.get(), QPoint(5, 5));
    borrowed.Borrow(tabs_, host_.get(), QPoint(40, 50));
    EXPECT_EQ(tabs_->pos(), QPoint(40, 50));
    borrowed.ReturnAll();
    ASSERT_EQ(row_->count(), 3);
    EXPECT_EQ(row_->itemAt(1)->widget(), tabs_);
    // Returning twice changes nothing.
    borrowed.ReturnAll();
    EXPECT_EQ(row_->count(), 3);
}

TEST_F(BorrowedControlsTest, TheBorrowerGoingSendsEverythingHome)
{
    {
        TBorrowedControls borrowed;
        borrowed.Borrow(clock_, host_.get(), QPoint(0, 0));
        borrowed.Borrow(strip_, host_.get(), QPoint(0, 40));
    }
    host_.reset(); // the borrowed controls were not deleted with it
    EXPECT_EQ(clock_->parentWidget(), &lender_);
    EXPECT_EQ(row_->itemAt(0)->widget(), clock_);
    EXPECT_EQ(column_->itemAt(0)->widget(), strip_);
}

TEST_F(BorrowedControlsTest, AControlDeletedWhileBorrowedIsForgotten)
{
    TBorrowedControls borrowed;
    borrowed.Borrow(clock_, host_.get(), QPoint(0, 0));
    delete clock_;
    EXPECT_FALSE(borrowed.Holds(nullptr));
    borrowed.ReturnAll();
    EXPECT_EQ(row_->count(), 2);
}

TEST(BorrowedControlsHome, AControlWhoseLenderWentIsDeletedOnReturn)
{
    // The report form is destroyed before the object map that holds its object list.
    auto lender = std::make_unique<QWidget>();
    QPointer<QLabel> list = new QLabel(QStringLiteral("list"), lender.get());
    QWidget host;
    const qsizetype windows = QApplication::topLevelWidgets().size();
    {
        TBorrowedControls borrowed;
        borrowed.Borrow(list, &host, QPoint(0, 0));
        lender.reset();
        ASSERT_TRUE(list); // it lives on the borrower meanwhile
    }
    EXPECT_FALSE(list);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows - 1);
}

} // namespace
