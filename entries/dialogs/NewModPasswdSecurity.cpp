// The entry's icon and its second password.

#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/common/RichText.h"
#include "core/common/TextDecoding.h"
#include "core/crypto/KeyDerivation.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "entries/EntryEditorView.h"
#include "entries/EntryIconDownload.h"
#include "entries/EntryIconSelector.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "services/folders/UserFolders.h"
#include "services/globals/MessageBoxes.h"
#include "services/images/EntryImages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/net/Favicon.h"
#include "ui/base/FormTexts.h"

#include <QAction>
#include <QBoxLayout>
#include <QFile>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace sv {

namespace {

// Handles the entry's icon, its second password and the file text of an information entry, working
// on the dialog's copy FTempItem. An icon command changes the copy and then calls ShowEntryIcon,
// which draws the picture again in both labels. The check box and its button both lead to
// ChangeSecondPassword, which asks for a password, stores its hash in the copy and sets FModified.
// CreateSecurityActions connects these handlers and builds the icon menu, so it has to run before
// the user can reach them.
constexpr int kFirstCardIcon = 54;
constexpr int kOtherCardIcon = 126;

} // namespace

void TfrmNewModPasswd::ShowEntryIcon()
{
    if (FTempItem == nullptr)
        return;
    const IEntryIconList& large = FCurrentFrame->imlMainLarge();
    const QIcon icon = large.Icon(ItemImageIndex(nullptr, *FTempItem));
    // A null icon gives an empty pixmap, which clears the labels instead of leaving the previous
    // picture there.
    const QPixmap picture = icon.isNull() ? QPixmap() : icon.pixmap(large.Size());
    // imgEntryIcon is tested because it can be null; the picture then goes to ui->imgIcon alone.
    for (QLabel* label : {imgEntryIcon, ui->imgIcon})
        if (label != nullptr)
            label->setPixmap(picture);
}

void TfrmNewModPasswd::acSelectIconExecute()
{
    if (FReadOnly || FTempItem == nullptr)
        return;
    // The address as the dialog shows it now, which may not be stored in the copy yet.
    const QString address = edtURL != nullptr ? edtURL->text() : FTempItem->GetURL();
    // The result of the selection is not looked at: redrawing after a cancelled choice merely
    // shows the same icon again.
    SelectItemIcon(this, *FCurrentFrame, *FTempItem, 0, address);
    ShowEntryIcon();
}

void TfrmNewModPasswd::acResetIconExecute()
{
    if (FReadOnly || FTempItem == nullptr)
        return;
    ResetItemImage(*FTempItem);
    ShowEntryIcon();
}

void TfrmNewModPasswd::acLoadIconURLExecute()
{
    // Without a favicon service there is nothing to ask, so the command ends before it touches the
    // copy.
    if (FReadOnly || FTempItem == nullptr || FaviconServiceBase().isEmpty())
        return;
    // The download gets only the item, so the address typed in the dialog must be put into the
    // copy first. It stays there even when no icon is found.
    if (edtURL != nullptr)
        FTempItem->SetURL(edtURL->text());
    // A negative result means that no icon was found; zero and above count as success.
    if (DownloadEntryIcon(FCurrentFrame, *FTempItem) < 0) {
        MessageBoxes().ShowMessage(mtWarning, QString(),
                                   FormText("TfrmNewModPasswd.IDS_10a", "Could not find an icon to download."));
        return;
    }
    // ShowEntryIcon takes its picture from the frame's image list, so the lists are loaded again
    // before it runs.
    FCurrentFrame->LoadImageLists(true);
    ShowEntryIcon();
    FCurrentFrame->MarkModified(true);
}

void TfrmNewModPasswd::CCChange(int index, int count)
{
    // An icon the user picked wins over the one that follows from the card type.
    if (FTempItem == nullptr || FTempItem->ImageCustom)
        return;
    // The last choice in the list, and no choice at all, share one icon. With count 5, index 0
    // gives 54 and index 3 gives 57, while index 4 and index -1 both give 126.
    FTempItem->ImageIndex = index < 0 || index == count - 1 ? kOtherCardIcon : kFirstCardIcon + index;
    ShowEntryIcon();
}

bool TfrmNewModPasswd::ChangeSecondPassword()
{
    if (FTempItem == nullptr)
        return false;
    // Read before the prompt opens, so that the keyboard is brought back at the end only if it was
    // showing beforehand.
    const bool keyboardShown = VirtualKeyboardVisible();
    TWipingString password;
    // A cancelled prompt returns here, before the copy or the unlocked keys have been changed.
    if (!EntryDialogEnvironment().ChangeSecondPassword(FTempItem->Hash, password))
        return false;
    const TSecondPasswordHash hashed = HashSecondPassword(password.Text());
    if (!FTempItem->ModifySecondKey(hashed.Hash, hashed.Key))
        return false;
    // The new key joins the unlocked keys under its hash; the test keeps the same hash from being
    // added twice.
    if (!UnlockedKeys().Contains(hashed.Hash))
        UnlockedKeys().Add(hashed.Hash, hashed.Key);
    FTempItem->SecondEye = true;
    // The field rows are written to the copy once the new key is in place, the same order
    // chkSecondEyeClick keeps after a removal.
    StoreFieldRows();
    FModified = true;
    if (keyboardShown)
        ShowVirtualKeyboard(this, nullptr);
    return true;
}

// Clears the key by passing an empty hash, and drops the flag with it. FModified is left alone, so
// a caller that makes a real change has to set it, as chkSecondEyeClick does after the user
// agrees.
void TfrmNewModPasswd::RemoveSecondPassword()
{
    if (FTempItem == nullptr)
        return;
    FTempItem->ModifySecondKey(QString());
    FTempItem->SecondEye = false;
}

void TfrmNewModPasswd::chkSecondEyeClick()
{
    // Setting the box here must not run this handler again.
    const QSignalBlocker blocker(ui->chkSecondEye);
    // The box has already flipped when the click arrives, so a ticked box means that the user
    // wants a second password now.
    if (ui->chkSecondEye->isChecked()) {
        // A cancelled prompt or a failed key change ends with no hash, no flag and a clear box,
        // and FModified is not set here.
        if (!ChangeSecondPassword()) {
            RemoveSecondPassword();
            ui->chkSecondEye->setChecked(false);
        }
    } else {
        // The question comes after the box has lost its tick, so a refusal has to put the tick
        // back.
        const bool remove = MessageBoxes().AskWarningQuestion(
            FormText("TfrmNewModPasswd.IDS_98", "Remove Second Password"),
            FormText("TfrmNewModPasswd.IDS_99",
                     "The Second Password is used to prevent uncontrolled access to sensitive information of this "
                     "entry. If you remove your Second Password, this entry will be accessible in normal mode."));
        if (remove) {
            RemoveSecondPassword();
            StoreFieldRows();
            FModified = true;
        } else {
            ui->chkSecondEye->setChecked(true);
        }
    }
    // Runs after both branches, because each of them may have reversed what the user clicked.
    ui->btnSecondEye->setEnabled(ui->chkSecondEye->isChecked());
}

void TfrmNewModPasswd::CreateSecurityActions()
{
    connect(ui->chkSecondEye, &QCheckBox::clicked, this, [this] { chkSecondEyeClick(); });
    // The result is dropped on purpose of this path: a cancelled prompt keeps the present
    // password, whereas cancelling after ticking the box clears it.
    connect(ui->btnSecondEye, &QPushButton::clicked, this, [this] { ChangeSecondPassword(); });

    m_popSelectIcon = new QMenu(this);
    m_popSelectIcon->setObjectName(QStringLiteral("popSelectIcon"));
    const auto add = [this](const char* name, const QString& text, const QKeySequence& key,
                            std::function<void()> handler) {
        QAction* action = m_popSelectIcon->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        // Adding the action to the dialog as well lets its shortcut work while the menu is closed.
        addAction(action);
        connect(action, &QAction::triggered, this, std::move(handler));
        return action;
    };
    // The icon is a picture that takes no focus: each of its commands has a key of its own.
    add("acSelectIcon", QStringLiteral("&Select Icon..."), QKeySequence(Qt::CTRL | Qt::Key_I),
        [this] { acSelectIconExecute(); });
    add("acResetIcon", QStringLiteral("&Reset Icon"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
        [this] { acResetIconExecute(); });
    QAction* load = add("acLoadIconURL", QStringLiteral("Load from &URL"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), [this] { acLoadIconURLExecute(); });
    // Set here for the time before the menu is first opened; aboutToShow repeats the test, as the
    // service address may have changed by then.
    load->setVisible(!FaviconServiceBase().isEmpty());
    connect(m_popSelectIcon, &QMenu::aboutToShow, this, [this] {
        // The actions are found by object name and used without a null test, so these names must
        // match the ones passed to add above. The search has to be recursive, since the actions
        // are children of the menu and not of the dialog.
        for (const char* name : {"acSelectIcon", "acResetIcon", "acLoadIconURL"})
            findChild<QAction*>(QString::fromLatin1(name))->setEnabled(!FReadOnly);
        findChild<QAction*>(QStringLiteral("acLoadIconURL"))->setVisible(!FaviconServiceBase().isEmpty());
    });
    ui->imgIcon->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->imgIcon, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popSelectIcon->popup(ui->imgIcon->mapToGlobal(at)); });
}

namespace {

// A file's text as the information entry holds it; nothing when the bytes are no text.
QString InformationFileText(const QByteArray& bytes)
{
    // The span only points into bytes and is valid no longer than that array.
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                            std::size_t(bytes.size()));
    // UTF-8 is what the bytes are taken for when no byte order mark says otherwise.
    const TMarkedText marked = DetectByteOrderMark(all, TTextEncoding::Utf8);
    std::optional<QString> text = DecodeText(marked.Text, marked.Encoding);
    // Equal sizes mean that no mark was cut off, and only then is ANSI tried. A 10-byte file with
    // a 3-byte mark leaves 7 bytes, so its stated encoding is final.
    if (!text && marked.Text.size() == all.size())
        text = DecodeText(all, TTextEncoding::Ansi);
    // Rich text is recognised by its content, so the file's extension plays no part.
    if (text && IsRichText(*text))
        return RtfToPlainText(*text);
    return text.value_or(QString());
}

} // namespace

bool TfrmNewModPasswd::LoadInformationFile(const QString& fileName)
{
    if (edtInformationText == nullptr)
        return false;
    QString failure;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        failure = QStringLiteral("Cannot open the file \"%1\": %2").arg(fileName, file.errorString());
    else if (file.size() > kMaxInformationFileSize)
        failure = QStringLiteral("The file \"%1\" is larger than 16 MiB.").arg(fileName);
    QByteArray bytes;
    if (failure.isEmpty()) {
        // Asks for one byte more than allowed, so a file that grew after the size test is still
        // noticed without reading all of it.
        bytes = file.read(kMaxInformationFileSize + 1);
        if (file.error() != QFileDevice::NoError || bytes.size() > kMaxInformationFileSize)
            failure = QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, file.errorString());
    }
    if (!failure.isEmpty()) {
        MessageBoxes().ShowMessage(mtWarning, QString(), failure);
        return false;
    }
    edtInformationText->setPlainText(InformationFileText(bytes));
    return true;
}

void TfrmNewModPasswd::AddInformationOpenButton(QWidget& panel)
{
    // The action is made on the first call and used again later, so acFileOpen exists once in the
    // dialog.
    QAction* open = Action("acFileOpen");
    if (open == nullptr) {
        open = new QAction(QStringLiteral("Open..."), this);
        open->setObjectName(QStringLiteral("acFileOpen"));
        open->setShortcut(QKeySequence::Open);
        addAction(open);
        connect(open, &QAction::triggered, this, [this] { acFileOpenExecute(); });
    }
    open->setEnabled(!FReadOnly);
    auto* button = new QToolButton(&panel);
    button->setObjectName(QStringLiteral("btnFileOpen"));
    // As its default action, open gives the button its text and its enabled state, so the button
    // needs no handler of its own.
    button->setDefaultAction(open);
    if (auto* layout = qobject_cast<QBoxLayout*>(panel.layout()))
        layout->addWidget(button, 0, Qt::AlignTop);
}

void TfrmNewModPasswd::acFileOpenExecute()
{
    if (FReadOnly || edtInformationText == nullptr)
        return;
    // The chosen filter is not passed on, because InformationFileText works out the format from
    // the bytes.
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(
        this, false, QStringLiteral("Rich text files (*.rtf);;Text files (*.txt);;All files (*)"),
        GetMyDocumentsFolder());
    if (choice)
        LoadInformationFile(choice->FileName);
}

} // namespace sv
