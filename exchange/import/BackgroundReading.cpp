#include "exchange/import/BackgroundReading.h"

#include "ui/base/ProgressWindow.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

#include <exception>

namespace sv {
namespace {

// Closing the window stops the reading too, as its Cancel does.
class TReadingProgress : public TfrmProgress
{
public:
    TReadingProgress(QWidget* owner, std::function<void()> cancel) : TfrmProgress(owner), m_cancel(std::move(cancel)) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_cancel();
        TfrmProgress::closeEvent(event);
    }

private:
    std::function<void()> m_cancel;
};

} // namespace

TBackgroundReading::~TBackgroundReading()
{
    CancelAndWait();
}

QString TBackgroundReading::Run(const TWork& work, TInfo2Items& into)
{
    m_cancel = false;
    QEventLoop loop;
    TReadingProgress progress(m_owner, [this] { Cancel(); });
    progress.setWindowModality(Qt::ApplicationModal);
    progress.Label1->setText(QStringLiteral("Import passwords..."));
    progress.Label2->clear();
    progress.SetBar(0, 0);
    // Cancel, Escape and the main window closing every dialog all end the reading.
    QObject::connect(progress.btnCancel, &QPushButton::clicked, &loop, [this] { Cancel(); });
    QObject::connect(&progress, &QDialog::finished, &loop, [this] { Cancel(); });
    QString result;
    std::exception_ptr error;
    m_thread = std::thread([&] {
        try {
            result = work(into, m_cancel);
        } catch (...) {
            error = std::current_exception();
        }
        // Posted: the loop may not run yet, and the quit waits for it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    progress.show();
    loop.exec();
    CancelAndWait();
    progress.hide();
    if (error)
        std::rethrow_exception(error);
    return result;
}

void TBackgroundReading::CancelAndWait()
{
    if (!m_thread.joinable())
        return;
    Cancel();
    m_thread.join();
}

void TBackgroundReading::Cancel()
{
    m_cancel = true;
    m_cancel.notify_all();
}

} // namespace sv
