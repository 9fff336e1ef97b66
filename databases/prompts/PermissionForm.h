#pragma once

#include "ui/base/DialogTemplate.h"

#include <memory>

class QPushButton;

namespace Ui {
class PermissionClient;
}

namespace sv {

// The question after many entries were used within a very short time.
class TfrmPermission : public TfrmDialogTemplate
{
public:
    static constexpr int mrAllow = 4;
    static constexpr int mrCancel = 2;

    explicit TfrmPermission(QWidget* owner = nullptr);
    ~TfrmPermission() override;

    QPushButton* btnAllow() const;
    QPushButton* btnCancel() const;

    // Esc and the close button answer Cancel.
    void reject() override;

private:
    std::unique_ptr<Ui::PermissionClient> m_ui;
};

} // namespace sv
