#pragma once

#include <QByteArray>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace sv {

// A widget that draws one SVG image as large as it fits, keeping its proportions, centred.
class TSVGIconImage : public QWidget
{
public:
    explicit TSVGIconImage(QWidget* parent = nullptr);
    ~TSVGIconImage() override;

    // False, showing nothing, when the data is no valid SVG image.
    bool LoadFromData(const QByteArray& svg);
    bool HasImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace sv
