#pragma once

#include <QComboBox>

#include <functional>

namespace sv {

// The bar's combo box: its list drops down as wide as its widest line needs (at most two thirds of the
// monitor), or, given a drop-down handler, the handler opens something else in its place.
class TComboBoxEx : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void SetDropDownHandler(std::function<void()> handler) { m_dropDown = std::move(handler); }
    void showPopup() override;
    // The list's width: the box's, or the widest caption plus its indent and image, within the limit.
    int AdjustComboWidth() const;

private:
    std::function<void()> m_dropDown;
};

} // namespace sv
