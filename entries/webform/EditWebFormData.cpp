/*
 * Runs a dialog that shows a web page above or beside a list of the entry's fields and passes form
 * data between the two by script. The constructor builds a working copy and its rows, the first
 * show loads the entry's address, and each loaded page on the entry's site is read and then
 * filled. Learning and editing change m_rows, which goes to the entry with the page title on Save.
 * A row number means the same field in m_rows, in FTempItem's own fields and in the list, so their
 * order must stay equal. Scripts answer later, so signals tell when a step is done.
 */
#include "entries/webform/EditWebFormData.h"

#include "ui_EditWebFormData.h"

#include "core/common/Exceptions.h"
#include "databases/items/ItemOperations.h"
#include "entries/core/WebFormSite.h"
#include "entries/dialogs/EditCustomField.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/webform/WebFormBrowser.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/images/CommandIcons.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>

namespace sv {

TfrmEditWebFormData::TfrmEditWebFormData(QWidget* owner, TInfo2Item& entry)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmEditWebFormData>()), FInfoItem(entry),
      m_profile(std::make_unique<QWebEngineProfile>())
{
    ui->setupUi(this);
    m_page = std::make_unique<TWebFormPage>(m_profile.get());
    m_view = new QWebEngineView(ui->pnlBrowser);
    m_view->setPage(m_page.get());
    ui->pnlBrowser->layout()->addWidget(m_view);
    ui->Splitter1->setStretchFactor(0, 3);
    ui->Splitter1->setStretchFactor(1, 1);

    // The copy must be built before the rows, which are made from it. The loop then adds each list
    // item before ShowRow looks it up by number.
    BuildWebFormCopy(FInfoItem, FTempItem);
    m_rows = WebFormRows(FTempItem);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        ui->lvForm->addTopLevelItem(new QTreeWidgetItem);
        ShowRow(int(i));
    }
    ui->lvForm->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    const TEntryDialogEnvironment& environment = EntryDialogEnvironment();
    // Without a configured scale the screen's dpi decides: 120 dpi gives 1.25 and a minimum of
    // 1000 x 750. The window takes three quarters of the work area but not less than that minimum,
    // so at scale 1 a work area 1000 wide gives 800, not 750.
    const double scale = environment.Scale > 0 ? environment.Scale : logicalDpiY() / 96.0;
    setMinimumSize(int(800 * scale), int(600 * scale));
    const QRect area = environment.WorkArea(*this);
    resize(std::max(minimumWidth(), area.width() * 3 / 4), std::max(minimumHeight(), area.height() * 3 / 4));
    move(area.center() - rect().center());

    // PageUrlChanged starts this one-second timer for address changes that bring no finished load,
    // such as a page that changes its address by script. A load that ends sooner stops it, so the
    // page is not handled twice.
    m_fillTimer.setSingleShot(true);
    m_fillTimer.setInterval(1000);
    connect(&m_fillTimer, &QTimer::timeout, this, [this] { PageLoaded(); });
    connect(m_page.get(), &TWebFormPage::NavigationRequested, this,
            [this](const QUrl& address) { ui->lblStatus->setText(address.toDisplayString()); });
    // An empty address means the pointer left the link; the last text then stays in the status
    // line.
    connect(m_page.get(), &QWebEnginePage::linkHovered, this, [this](const QString& address) {
        if (!address.isEmpty())
            ui->lblStatus->setText(address);
    });
    connect(m_page.get(), &QWebEnginePage::urlChanged, this, [this](const QUrl& address) { PageUrlChanged(address); });
    connect(m_page.get(), &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        UpdateActions();
    });
    // The success flag is ignored, so a failed load takes the same path. The status text is set
    // before PageLoaded, which may replace it with the off-site message.
    connect(m_page.get(), &QWebEnginePage::loadFinished, this, [this](bool) {
        m_loading = false;
        m_fillTimer.stop();
        ui->lblStatus->setText(m_page->url().toDisplayString());
        PageLoaded();
    });

    connect(ui->acLogonPage, &QAction::triggered, this, [this] { acLogonPageExecute(); });
    connect(ui->acBack, &QAction::triggered, this, [this] { m_page->triggerAction(QWebEnginePage::Back); });
    connect(ui->acForward, &QAction::triggered, this, [this] { m_page->triggerAction(QWebEnginePage::Forward); });
    connect(ui->acStop, &QAction::triggered, this, [this] { m_page->triggerAction(QWebEnginePage::Stop); });
    connect(ui->acFillForm, &QAction::triggered, this, [this] { acFillFormExecute(); });
    connect(ui->acEditField, &QAction::triggered, this, [this] { acEditFieldExecute(); });
    connect(ui->acUpdateForm, &QAction::triggered, this, [this] { acUpdateFormExecute(); });
    connect(ui->miCopyName, &QAction::triggered, this, [this] { CopyRow(false); });
    connect(ui->miCopyValue, &QAction::triggered, this, [this] { CopyRow(true); });
    // Adding the actions to the dialog lets any shortcut they carry work without a menu or button
    // having focus.
    for (QAction* action : {ui->acBack, ui->acForward})
        addAction(action);
    connect(ui->btnNavigate, &QPushButton::clicked, this, [this] { Navigate(ui->edtAddress->text()); });
    connect(ui->btnSave, &QPushButton::clicked, this, [this] {
        SaveToEntry();
        accept();
    });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->lvForm, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(ui->lvForm, &QTreeWidget::itemDoubleClicked, this, [this] { acEditFieldExecute(); });
    connect(ui->lvForm, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(ui->miCopyName);
        menu.addAction(ui->miCopyValue);
        menu.exec(ui->lvForm->viewport()->mapToGlobal(at));
    });
    ui->edtAddress->installEventFilter(this);
    UpdateActions();
}

// Left to Qt, the view would be deleted with the child widgets by the base class, after the page
// and profile members are already gone. Deleting it here keeps the order.
TfrmEditWebFormData::~TfrmEditWebFormData()
{
    // The page goes before its profile, and the view before its page.
    delete m_view;
    m_page.reset();
}

// The log-on page is loaded on the first show only; hiding and showing the dialog again keeps the
// page the user is on.
void TfrmEditWebFormData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    ui->lblStatus->setText(tr("Please wait..."));
    acLogonPageExecute();
}

// Serves two watched objects: the address box and the browser's inner widget, which PageUrlChanged
// and PageLoaded register. Anything not from the address box is treated as coming from the
// browser.
bool TfrmEditWebFormData::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->edtAddress) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Navigate(ui->edtAddress->text());
                // The key is consumed here, so that Enter in the address box does not also press
                // the dialog's default button.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // Save gives up being the default button while the address box has focus and gets it
            // back when focus leaves.
            ui->btnSave->setDefault(event->type() == QEvent::FocusOut);
        }
        return QDialog::eventFilter(watched, event);
    }
    // Rows dragged from the list onto the page.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast fits both cases. Drags from
        // elsewhere, or with no row selected, return false and go on to the page itself.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->source() != ui->lvForm || CurrentRow() < 0)
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() != ui->lvForm || CurrentRow() < 0)
            return false;
        drop->acceptProposedAction();
        DropRow(CurrentRow(), drop->position().toPoint());
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

// Completes what the user typed, for example by adding a scheme to a bare host name. Text that
// gives no valid address is ignored and the current page stays.
void TfrmEditWebFormData::Navigate(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (url.isValid())
        m_page->load(url);
}

void TfrmEditWebFormData::acLogonPageExecute()
{
    Navigate(FInfoItem.GetURL());
}

void TfrmEditWebFormData::PageUrlChanged(const QUrl& address)
{
    ui->edtAddress->setText(address.toDisplayString());
    // The inner widget that receives input can be replaced when the page changes, so the filter is
    // installed again. Repeating it on the same widget is harmless, since Qt keeps one
    // registration per filter object.
    if (QWidget* proxy = m_view->focusProxy())
        proxy->installEventFilter(this);
    UpdateActions();
    m_fillTimer.start();
}

// Reached from the timer and from the end of a load, so a page that takes over a second can pass
// here twice. Only a page on the entry's site is filled without asking.
void TfrmEditWebFormData::PageLoaded()
{
    UpdateActions();
    if (QWidget* proxy = m_view->focusProxy())
        proxy->installEventFilter(this);
    if (IsEntrySite(FInfoItem.GetURL(), m_page->url())) {
        ReadPage([this](const TWebPage& page) { FillPage(page); });
        return;
    }
    ui->lblStatus->setText(
        tr("%1 is not on the entry's site: the web form is filled in only when you ask.").arg(PageHost()));
}

// Addresses without a host, such as a local file, are shown whole, so the messages never name an
// empty site.
QString TfrmEditWebFormData::PageHost() const
{
    const QUrl address = m_page->url();
    return address.host().isEmpty() ? address.toDisplayString() : address.host();
}

void TfrmEditWebFormData::acFillFormExecute()
{
    if (!IsEntrySite(FInfoItem.GetURL(), m_page->url()) &&
        !MessageBoxes().AskWarningQuestion(
            QString(),
            tr("The page on \"%1\" is not on the entry's site. Fill in the web form there anyway?").arg(PageHost())))
        return;
    ReadPage([this](const TWebPage& page) { FillPage(page); });
}

// Compares the page with the entry's user name, password and rows; the row numbers returned are
// those to redraw. The learned ids stay in m_rows until Save.
void TfrmEditWebFormData::acUpdateFormExecute()
{
    ReadPage([this](const TWebPage& page) {
        for (const int row : LearnWebForm(page, FInfoItem.GetLogin(), FInfoItem.GetPass(), m_rows))
            ShowRow(row);
        emit PageLearned();
    });
}

void TfrmEditWebFormData::ReadPage(std::function<void(const TWebPage&)> use)
{
    // The script's answer arrives after this method has returned, when the dialog may be closed,
    // so the callback checks the pointer first. ApplicationWorld lets the script see the document
    // while keeping its variables apart from the page's own scripts.
    const QPointer<TfrmEditWebFormData> self(this);
    m_page->runJavaScript(WebFormReadScript(), QWebEngineScript::ApplicationWorld,
                          [self, use = std::move(use)](const QVariant& answer) {
                              if (self.isNull())
                                  return;
                              // Covers both parsing the answer and the caller's step, so an
                              // Exception from either ends as a warning instead of leaving the
                              // browser's callback.
                              try {
                                  use(ReadWebPage(answer.toString().toUtf8()));
                              } catch (const Exception& error) {
                                  MessageBoxes().ShowMessage(mtWarning, QString(), error.Message());
                                  emit self->PageFilled();
                              }
                          });
}

void TfrmEditWebFormData::FillPage(const TWebPage& page)
{
    // The title of the page filled last is the one Save passes on.
    FWndTitle = page.Title;
    setWindowTitle(tr("Window title: ") + page.Title);
    const TWebFormFillResult result = FillWebForm(page, FInfoItem.Template, m_rows);
    for (const int row : result.ChangedRows)
        ShowRow(row);
    // With nothing to fill no script runs, so the signal is sent at once; otherwise it waits for
    // the script to finish.
    if (result.Fills.empty()) {
        emit PageFilled();
        return;
    }
    const QPointer<TfrmEditWebFormData> self(this);
    m_page->runJavaScript(WebFormFillScript(result.Fills), QWebEngineScript::ApplicationWorld, [self](const QVariant&) {
        if (!self.isNull())
            emit self->PageFilled();
    });
}

void TfrmEditWebFormData::DropRow(int row, QPoint point)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    // The drop point is in widget pixels, while the script gets page units: at zoom 1.5 the point
    // (300, 150) becomes (200, 100).
    const double zoom = m_page->zoomFactor() > 0 ? m_page->zoomFactor() : 1.0;
    const QPointer<TfrmEditWebFormData> self(this);
    m_page->runJavaScript(WebFormDropScript(QPointF(point) / zoom, WebFormToken(m_rows[std::size_t(row)])),
                          QWebEngineScript::ApplicationWorld, [self](const QVariant&) {
                              if (!self.isNull())
                                  emit self->RowDropped();
                          });
}

void TfrmEditWebFormData::acEditFieldExecute()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    TPswField& field = *FTempItem.OwnFields()[row];
    // Learning changes the id in m_rows only, so the field takes it over before editing. After OK
    // the edited values are copied back to the row; on Cancel the row stays as it was.
    field.InputId = m_rows[std::size_t(row)].InputId;
    if (!EditCustomField(this, field, FInfoItem.PassFile()))
        return;
    TWebFormRow& shown = m_rows[std::size_t(row)];
    shown.Kind = field.Kind();
    shown.Name = field.Name;
    shown.InputId = field.InputId;
    shown.Value.Assign(field.GetValue());
    ShowRow(row);
}

void TfrmEditWebFormData::CopyRow(bool value)
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const TWebFormRow& shown = m_rows[std::size_t(row)];
    // The name command copies the row's token, the same text the list shows in its first column,
    // while the value command copies the field's real text.
    CopyItemToClipboard(&FInfoItem, kCopyText, value ? shown.Value.Text() : WebFormToken(shown));
}

// The type column comes from the working copy's field and the rest from m_rows, so both must be up
// to date before this is called.
void TfrmEditWebFormData::ShowRow(int row)
{
    QTreeWidgetItem* item = ui->lvForm->topLevelItem(row);
    const TWebFormRow& shown = m_rows[std::size_t(row)];
    const TPswField& field = *FTempItem.OwnFields()[row];
    item->setText(0, WebFormToken(shown));
    item->setText(1, shown.InputId);
    item->setText(2, dmStorage().FieldTypeToStr(field.Type_));
    item->setIcon(0, CommandIcon(dmStorage().Images(), dmStorage().FieldKindToImageIndex(shown.Kind)));
}

// Gives -1 when nothing is selected, which callers must test before using it as an index.
int TfrmEditWebFormData::CurrentRow() const
{
    const QList<QTreeWidgetItem*> selected = ui->lvForm->selectedItems();
    return selected.isEmpty() ? -1 : ui->lvForm->indexOfTopLevelItem(selected.first());
}

void TfrmEditWebFormData::UpdateActions()
{
    const bool row = CurrentRow() >= 0;
    for (QAction* action : {ui->acEditField, ui->miCopyName, ui->miCopyValue})
        action->setEnabled(row);
    ui->acBack->setEnabled(m_page->history()->canGoBack());
    ui->acForward->setEnabled(m_page->history()->canGoForward());
    ui->acStop->setEnabled(m_loading);
}

void TfrmEditWebFormData::SaveToEntry()
{
    WriteBackWebFormData(m_rows, FWndTitle, FInfoItem);
}

bool ShowWebFormDataEditor(QWidget* owner, TInfo2Item& entry)
{
    // Checked before the form is built, because its constructor already creates the web profile
    // and page.
    if (!WebEngineUsable()) {
        MessageBoxes().ShowMessage(mtWarning, QString(), QString::fromLatin1(kWebEngineMissing));
        return false;
    }
    // Declared before the form, so it is released only after the form has been destroyed.
    const TModalStateGuard modal;
    TfrmEditWebFormData form(owner, entry);
    return form.exec() == QDialog::Accepted;
}

// Sets the hook in the shared dialog environment, through which the editor can be opened without
// naming this class. It must run before that hook is used.
void InstallWebFormDataEditor()
{
    EntryDialogEnvironment().EditWebFormData = [](QWidget* owner, TInfo2Item& entry) {
        return ShowWebFormDataEditor(owner, entry);
    };
}

} // namespace sv
