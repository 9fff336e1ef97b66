#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QPoint;
class QPlainTextEdit;
class QScrollArea;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWheelEvent;
class QWidget;

namespace Ui {
class DetailsPane;
}

namespace sv {

class TInfo2Item;
class TMainView;

// The details pane beside the entry list: the values of the selected entry, the counts of a folder, a
// summary of several entries, or the folder the list shows. Rebuilt from scratch on every change of
// the selection; the view owns it.
class TDetailsPane : public QObject
{
    Q_OBJECT

public:
    // Creates the pane's panel in parent, the splitter of the view's lists.
    TDetailsPane(TMainView& view, QWidget* parent);
    ~TDetailsPane() override;

    QWidget* Panel() const;
    // Rebuilds the pane for the view's selection.
    void ShowDetails();
    // Empties the pane: icon, comments, star, custom-field menu and every row, the last first.
    void ClearDetails();
    // Appends one row of the kind; none for an empty raw value. Secrets (kind 2) come in their stored,
    // enciphered form and stay so until copied or revealed.
    QWidget* AddDetailRow(const QString& caption, const QString& rawValue, int kind);

    // The row handlers; each takes the row's value label.
    void btnCopyClick(QLabel* label);
    void btnRevealMouseDown(QLabel* label);
    void btnRevealMouseUp(QLabel* label);
    void lblLinkClick(QLabel* label);
    void TimerTOTPTimer(QLabel* label);
    void btnFavoriteClick();

    // The wheel over the comments or the rows scrolls that control alone; false outside its client area.
    bool memCommentsMouseWheel(QPlainTextEdit& memo, const QWheelEvent& event);
    bool ScrollBox1MouseWheel(const QWheelEvent& event);
    void pmCommentsPopup(QMenu& menu);
    // The comments menu for a memo of the pane: its own editing commands and the word-wrap command.
    // The memo stays the menu's target (pmCommentsTag) until the menu opens on another one.
    std::unique_ptr<QMenu> pmComments(QPlainTextEdit& memo);
    QPlainTextEdit* pmCommentsTag() const;
    // Word wrap with a vertical scroll bar only, or no wrap with both bars.
    static void SetMemoWordWrap(QPlainTextEdit& memo, bool wrap);
    // The details tool bar's icons by "MinibarIconSize" and its buttons bound to the view's commands.
    void RefreshToolbar();

    // The parts of the form.
    QWidget* pnlHeader() const;
    QLabel* imgEntryIcon() const;
    QLabel* lblDetailHeader() const;
    QLabel* lblType() const;
    QToolButton* btnFavorite() const;
    QToolBar* tbSmall() const;
    QScrollArea* ScrollBox1() const;
    QPlainTextEdit* memComments() const;
    QToolButton* tbSmallButton(const char* name) const;

    // What one row shows, top to bottom, for the pane's readers (tests, screenshots).
    struct TRowText
    {
        QString Caption;
        QString Value;
        int Kind = 0;
        QLabel* Label = nullptr;
    };
    std::vector<TRowText> RowTexts() const;
    std::vector<QWidget*> Rows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entry whose rows are shown, while it is still the selected one.
    TInfo2Item* ShownEntry() const;
    void ShowEntry(TInfo2Item& item);
    void ShowFolder(TInfo2Item& folder);
    void ShowEntryRows(TInfo2Item& item);
    void ShowListedCollection();
    void AddCommonTail(const TInfo2Item& item);
    void AddCommentRow(const QString& comment);
    void FinishRows(QWidget* commentRow);
    void ShowFavoriteStar(const TInfo2Item* item, int selectedCount);
    void ShowInformationText(const TInfo2Item& item);
    void ShowCommentsMenu(QPlainTextEdit& memo, const QPoint& at);
    void RefreshSmallButton(QToolButton& tool, const char* actionName);
    // The open button with its browser drop-down, or plain.
    void ShowOpenURLMenu(bool shown);
    QWidget* AddFieldRow(const TInfo2Item& item, int index, int kind);
    void AddRowButtons(QWidget& row, QLabel& label, int kind);
    bool ScrollByWheel(QWidget& area, const QWheelEvent& event, const std::function<void(bool down)>& step);
    void CopyToClipboard(TInfo2Item* item, const QString& text);
    QString CurrentCode(const TInfo2Item& item) const;
    qint64 UnixTime() const;

    TMainView& m_view;
    std::unique_ptr<Ui::DetailsPane> m_ui;
    QWidget* m_panel = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QString m_shownFinger;
    QPointer<QPlainTextEdit> m_pmCommentsTag;
    QPointer<QMenu> m_openURLMenu;
};

} // namespace sv
