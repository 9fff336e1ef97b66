#pragma once

#include "tools/core/CharMatrix.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace sv {

// The character source of the mouse-driven generators: characters falling like rain, stirred by the
// mouse, and one allowed character handed out whenever the owner asks (once per mouse move).
class TMatrixBox : public QWidget
{
    Q_OBJECT

public:
    explicit TMatrixBox(QWidget* parent = nullptr, IRandomSource& random = SecureRandomSource());
    ~TMatrixBox() override;

    TCharMatrix& Matrix() noexcept { return m_matrix; }
    TCharTypes& FCharTypes() noexcept { return m_matrix.FCharTypes; }
    TCustomCharSet& FCustomChars() noexcept { return m_matrix.FCustomChars; }
    TCustomCharSet& FBadChars() noexcept { return m_matrix.FBadChars; }

    unsigned char GetRandomChar() { return m_matrix.GetRandomChar(); }
    void AddUsedChar(unsigned char code) { m_matrix.AddUsedChar(code); }
    // Draws the next character of the rain; when there is one and wanted() still asks for it, marks it
    // used and hands it to add.
    template <class Wanted, class Add>
    void TakeRandomChar(Wanted wanted, Add add)
    {
        const unsigned char code = GetRandomChar();
        if (code == 0 || !wanted())
            return;
        AddUsedChar(code);
        add(QChar(code));
    }
    void Start() { m_matrix.Start(); }
    void Stop() { m_matrix.Stop(); }
    void UpdateGenerator();
    bool TimerActive() const { return m_timer.isActive(); }

signals:
    void mouseMoved(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double Scale() const;

    TCharMatrix m_matrix;
    QTimer m_timer;
};

// The matrix box filling the panel of a generator window, under the name its tests look for.
TMatrixBox* PlaceMatrixBox(QWidget& panel, IRandomSource& random);
// The random wait in milliseconds (0 to 49) before a mouse movement takes its character. The waits
// decorate only, so an ordinary seeded generator serves them.
std::function<int()> RandomMovementDelay();

} // namespace sv
