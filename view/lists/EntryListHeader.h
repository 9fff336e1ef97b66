#pragma once

#include <QColor>
#include <QHeaderView>

namespace sv {

inline constexpr QRgb kHeaderSeparatorColor = qRgb(162, 174, 187);

// The entry list's header: drawn in the theme's header colour with white captions; only the left
// button sorts.
class TEntryListHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TEntryListHeader(QWidget* parent = nullptr);

signals:
    void SortClicked(int column);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_pressedSection = -1;
};

} // namespace sv
