/*
 * Shows a TCharMatrix in a widget, drives its scrolling and reports mouse moves to the owner. The
 * matrix decides through OnTimerSwitch when the timer runs; each tick scrolls it, and a changed
 * frame only schedules a repaint. Size and screen scale go the other way, handed to the matrix at
 * construction and after each resize.
 */
#include "tools/widgets/MatrixBox.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>
#include <random>

namespace sv {

TMatrixBox::TMatrixBox(QWidget* parent, IRandomSource& random) : QWidget(parent), m_matrix(random)
{
    resize(540, 256);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    // paintEvent covers the whole widget with the frame, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(TCharMatrix::kTimerInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_matrix.ScrollMatrix(); });
    m_matrix.OnTimerSwitch = [this](bool run) {
        if (run)
            m_timer.start();
        else
            m_timer.stop();
    };
    m_matrix.OnFrameChanged = [this] { update(); };
    // A code the font lacks would show as a missing-glyph box.
    m_matrix.SetGlyphTest(
        [metrics = QFontMetrics(m_matrix.Font())](char32_t code) { return metrics.inFontUcs4(code); });
    m_matrix.SetGeometry(size(), Scale());
}

TMatrixBox* PlaceMatrixBox(QWidget& panel, IRandomSource& random)
{
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* matrix = new TMatrixBox(&panel, random);
    matrix->setObjectName(QStringLiteral("MatrixGenerator"));
    layout->addWidget(matrix);
    return matrix;
}

std::function<int()> RandomMovementDelay()
{
    // Copies of the returned function share this generator and so continue one sequence instead of
    // repeating it.
    auto waits = std::make_shared<std::minstd_rand>(std::random_device{}());
    return [waits] { return int((*waits)() % 50); };
}

TMatrixBox::~TMatrixBox()
{
    // The matrix must stop while m_timer still exists, because OnTimerSwitch reaches it and
    // members declared later are destroyed first. Repaint requests are cut off before that.
    m_matrix.OnFrameChanged = nullptr;
    m_matrix.Stop();
}

double TMatrixBox::Scale() const
{
    const QScreen* screen = this->screen();
    // 96 pixels per inch is the size the layout's margins are given for.
    return screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
}

void TMatrixBox::UpdateGenerator()
{
    m_matrix.SetGeometry(size(), Scale());
}

void TMatrixBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, width(), height()), m_matrix.Frame());
}

void TMatrixBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateGenerator();
}

void TMatrixBox::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

} // namespace sv
