#pragma once

#include "services/notify/Toast.h"

#include <QStringList>

#include <vector>

namespace sv::test {

// A notification centre that keeps every notification it is given, in order, in the test's list.
class RecordingCenter : public INotificationCenter
{
public:
    explicit RecordingCenter(std::vector<TToastNotification>& shown) : m_shown(shown) {}
    void Present(const TToastNotification& notification) override { m_shown.push_back(notification); }

private:
    std::vector<TToastNotification>& m_shown;
};

// One that keeps only the texts the user read.
class RecordingAlertTexts : public INotificationCenter
{
public:
    explicit RecordingAlertTexts(QStringList& shown) : m_shown(shown) {}
    void Present(const TToastNotification& notification) override { m_shown << notification.AlertBody; }

private:
    QStringList& m_shown;
};

} // namespace sv::test
