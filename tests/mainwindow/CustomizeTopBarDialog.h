/*
 * Helpers for tests of the customise dialog: reading a list's captions, choosing an item by
 * caption and acting inside the modal dialog. WhenTheDialogOpens must be called before the step
 * that opens the dialog, because its zero timer has to fire in the dialog's own event loop.
 */
#pragma once

#include "mainwindow/topbar/CustomizeTopBar.h"
#include "mainwindow/topbar/TopBar.h"
#include "services/options/IniFile.h"
#include "tests/mainwindow/TopBarFixture.h"
#include "ui_CustomizeTopBar.h"
#include "ui_TopBar.h"

#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace sv::test {

inline QStringList Captions(const QListWidget& list)
{
    QStringList captions;
    for (int i = 0; i < list.count(); ++i)
        captions << list.item(i)->text();
    return captions;
}

inline void Select(QListWidget& list, const QString& caption)
{
    const auto found = list.findItems(caption, Qt::MatchExactly);
    // A failed ASSERT leaves only this helper; the caller goes on with the selection it had.
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    list.setCurrentItem(found.front());
}

// Runs inside the modal dialog that opens next, then closes it with Save or Cancel.
inline void WhenTheDialogOpens(std::function<void(TfrmCustomizeTopBar&)> inside, bool save)
{
    QTimer::singleShot(0, [inside = std::move(inside), save] {
        auto* dialog = qobject_cast<TfrmCustomizeTopBar*>(QApplication::activeModalWidget());
        EXPECT_NE(dialog, nullptr) << "no customise dialog opened";
        // With no dialog there is nothing to drive or close, so the failure is recorded and the
        // handler ends.
        if (!dialog)
            return;
        inside(*dialog);
        if (save)
            dialog->Form().btnClose->click();
        else
            dialog->reject();
    });
}

} // namespace sv::test
