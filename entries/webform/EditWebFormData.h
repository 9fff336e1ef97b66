#pragma once

#include "core/model/Info2Item.h"
#include "entries/core/WebFormRules.h"

#include <QDialog>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidgetItem;
class QWebEngineProfile;
class QWebEngineView;

namespace Ui {
class TfrmEditWebFormData;
}

namespace sv {

class TWebFormPage;

// Teaches the entry which input boxes of its log-on page take the user name, the password and the field
// values: it shows the page, fills its log-on form from a working copy of the entry, learns the boxes the
// user points at, and on Save writes the input ids and the page title into the entry.
class TfrmEditWebFormData : public QDialog
{
    Q_OBJECT

public:
    TfrmEditWebFormData(QWidget* owner, TInfo2Item& entry);
    ~TfrmEditWebFormData() override;

    Ui::TfrmEditWebFormData& Form() const { return *ui; }
    QWebEngineView* Browser() const { return m_view; }
    // The input ids of the working copy's rows, in list order.
    const std::vector<TWebFormRow>& Rows() const { return m_rows; }
    QString FWndTitle;

    void acLogonPageExecute();
    // Reads the page and fills its log-on forms; off the entry's site only after asking.
    void acFillFormExecute();
    // Reads the page and learns the ids of the values its boxes hold.
    void acUpdateFormExecute();
    void acEditFieldExecute();
    // Puts the row's token into the input under the point of the browser.
    void DropRow(int row, QPoint point);
    // Writes the learned ids and the title into the entry.
    void SaveToEntry();

signals:
    // A fill, a learning or a drop is done with the page (whether or not it changed anything).
    void PageFilled();
    void PageLearned();
    void RowDropped();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Navigate(const QString& address);
    void ShowRow(int row);
    int CurrentRow() const;
    void UpdateActions();
    void PageUrlChanged(const QUrl& address);
    void PageLoaded();
    // Runs the read script and hands the page to use; an error is shown as a warning.
    void ReadPage(std::function<void(const TWebPage&)> use);
    void FillPage(const TWebPage& page);
    void CopyRow(bool value);
    QString PageHost() const;

    std::unique_ptr<Ui::TfrmEditWebFormData> ui;
    TInfo2Item& FInfoItem;
    TInfo2Item FTempItem;
    std::vector<TWebFormRow> m_rows;
    // The page's profile keeps nothing on disk; it outlives the page.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<TWebFormPage> m_page;
    QWebEngineView* m_view = nullptr;
    QTimer m_fillTimer;
    bool m_started = false;
    bool m_loading = false;
};

inline constexpr auto kWebEngineMissing = "The embedded web browser cannot be started.";

// The editor on the entry; true on Save. Without a usable web engine it says so and opens nothing.
bool ShowWebFormDataEditor(QWidget* owner, TInfo2Item& entry);
// Makes it the entry dialog's web-form data editor.
void InstallWebFormDataEditor();

} // namespace sv
