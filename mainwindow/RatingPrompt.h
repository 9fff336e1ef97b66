#pragma once

#include "mainwindow/commands/AddonPages.h"
#include "ui/base/DialogTemplate.h"

#include <QStringList>

#include <memory>

class QButtonGroup;
class QCommandLinkButton;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace Ui {
class RatingPromptClient;
}

namespace sv {

// Asks how likely the user is to recommend the product (1 to 10), then offers the review sites (9 and 10)
// or the support centre. A link button whose address is empty is hidden.
class TfrmRatingPrompt : public TfrmDialogTemplate
{
public:
    TfrmRatingPrompt(const TRatingLinks& links, const QStringList& browsers, QWidget* owner = nullptr);
    ~TfrmRatingPrompt() override;

    // True once the user followed any of the links.
    bool Result() const { return FResult; }
    // The chosen rating, 0 while none is.
    int Rating() const;

    QStackedWidget* CardPanel1() const;
    QWidget* Card(int number) const;
    QPushButton* btnBack() const;
    QPushButton* btnNext() const;
    QPushButton* btnCancel() const;
    QRadioButton* RatingButton(int rating) const;
    QCommandLinkButton* LinkButton(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildScale();
    void UpdateButtons();
    void NextClick();
    void BackClick();
    void FollowLink(QCommandLinkButton* button);

    std::unique_ptr<Ui::RatingPromptClient> m_ui;
    QButtonGroup* m_scale = nullptr;
    QStringList m_browsers;
    bool FResult = false;
};

// Opens the rating prompt modally inside the modal state; true when the user followed a link, whichever
// button closed it.
bool ShowRatingPrompt(QWidget* owner);

} // namespace sv
