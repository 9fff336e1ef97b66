/*
 * Turns the fields a caller fills in into a message box, runs it and translates the clicked button
 * back into the caller's number. Build tags each of the caller's own buttons with its result as a
 * property; Result reads that tag first and maps the common buttons otherwise. Execute joins the
 * two and writes the check box state back, so the same object carries it into the next run.
 */
#include "ui/widgets/TaskDialog.h"

#include "services/globals/ModalState.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace sv {
namespace {

constexpr char kResultProperty[] = "TaskResult";

int CommonResult(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return TTaskDialog::mrOk;
    case QMessageBox::Cancel:
        return TTaskDialog::mrCancel;
    case QMessageBox::Yes:
        return TTaskDialog::mrYes;
    case QMessageBox::No:
        return TTaskDialog::mrNo;
    case QMessageBox::Close:
        return TTaskDialog::mrClose;
    default:
        return TTaskDialog::mrCancel;
    }
}

} // namespace

// A link without a host, such as a relative or mailto one, is refused along with other schemes.
bool IsWebAddressLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Caption, MainIcon, CommonButtons and OpenAddress keep their values.
void TTaskDialog::InitTaskDialog()
{
    VerificationChecked = false;
    VerificationText.clear();
    Buttons.clear();
    Text.clear();
    Title.clear();
    DefaultResult = 0;
}

std::unique_ptr<QMessageBox> TTaskDialog::Build(QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(MainIcon, Caption, Title, CommonButtons, parent);
    box->setInformativeText(Text);
    box->setTextFormat(Qt::RichText);
    for (const TTaskButton& button : Buttons) {
        QPushButton* push = box->addButton(button.Caption, QMessageBox::AcceptRole);
        push->setProperty(kResultProperty, button.Result);
        if (button.Result == DefaultResult)
            box->setDefaultButton(push);
    }
    if (!VerificationText.isEmpty()) {
        auto* check = new QCheckBox(VerificationText, box.get());
        check->setObjectName(QStringLiteral("chkVerification"));
        check->setChecked(VerificationChecked);
        box->setCheckBox(check);
    }
    // Links open only as web pages: a link of another scheme could start a program.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        label->setOpenExternalLinks(false);
        // OpenAddress is copied here, so setting it after Build has no effect on this box.
        QObject::connect(label, &QLabel::linkActivated, box.get(), [open = OpenAddress](const QString& link) {
            if (open && IsWebAddressLink(link))
                open(link);
        });
    }
    return box;
}

int TTaskDialog::Result(const QMessageBox& box) const
{
    QAbstractButton* clicked = box.clickedButton();
    // A box that ended without a clicked button counts as cancelled.
    if (!clicked)
        return TTaskDialog::mrCancel;
    const QVariant own = clicked->property(kResultProperty);
    if (own.isValid())
        return own.toInt();
    return CommonResult(box.standardButton(clicked));
}

int TTaskDialog::Execute(QWidget* parent)
{
    std::unique_ptr<QMessageBox> box = Build(parent);
    {
        TModalStateGuard modal;
        box->exec();
    }
    // Without a verification text there is no check box, and the caller's value stays.
    if (box->checkBox())
        VerificationChecked = box->checkBox()->isChecked();
    return Result(*box);
}

} // namespace sv
