#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace sv {

class TFolderTreeNode;
class TMainView;
class TSVIniFile;

// The view's frame: the header band with the path box, the tool bars with the search box, and the
// splitter that holds the folder tree, the entry list and the details pane, with the widths the
// user gave them. Owned by the view, made in its constructor.
class TViewFrame
{
public:
    explicit TViewFrame(TMainView& view);
    TViewFrame(const TViewFrame&) = delete;
    TViewFrame& operator=(const TViewFrame&) = delete;

    // Makes the header, the tool bars and the splitter in the view's main panel, with the lists' two trees
    // in it; createDetails puts the details pane into the splitter after them.
    void CreateLists(const std::function<void(QSplitter&)>& createDetails);
    // The column chooser of the list header: every column but the first and the location.
    void pmHeaderPopup(QMenu& menu);
    void LoadLayout(const TSVIniFile& settings);
    void SaveLayout(TSVIniFile& settings) const;

    // Arranges the tool bars and panes by the options; the main window calls it when the tab or the
    // options change.
    void RefreshToolbars();
    // Keeps the search box as wide as the details pane.
    void pnlDetailsResize();
    QWidget* NavigationPanel() const { return pnlNavigation; }
    QWidget* MainToolbarPanel() const { return pnlMainToolbar; }
    QToolBar* SearchToolBar() const { return ToolBarSearch; }
    QToolButton* MainToolButton(const char* name) const;

    // The path box, which always holds exactly one item: a caption with its image of the small list,
    // or the text and image of a folder-tree node (none: the database's root).
    void SetViewCaption(const QString& caption, int imageIndex);
    void SetViewCaption(const TFolderTreeNode* node);
    QComboBox* PathBox() const { return edtPath; }
    // The header band: the database's name, the server user, and the colour of its state.
    void UpdateTopHeader();
    QFrame* TopHeader() const { return pnlTopHeader; }

private:
    void ApplyPaneWidths();
    void CreateToolbars(QVBoxLayout& layout);
    void WatchDetailsWidth();
    void CreateHeader(QVBoxLayout& layout);

    TMainView& m_view;
    QWidget* pnlMainToolbar = nullptr;
    QToolBar* ToolBarNavigate2 = nullptr;
    QToolBar* tbMain = nullptr;
    QToolBar* ToolBarSearch = nullptr;
    // The quick search's box, which the frame lays out in the search tool bar.
    QLineEdit* edtSearch = nullptr;
    QWidget* pnlNavigation = nullptr;
    QSplitter* m_splitter = nullptr;
    int m_navigationWidth = 265;
    int m_detailsWidth = 346;
    QFrame* pnlTopHeader = nullptr;
    QLabel* lblTopHeader = nullptr;
    QComboBox* edtPath = nullptr;
    QLabel* imgUser = nullptr;
    QLabel* lblUser = nullptr;
};

} // namespace sv
