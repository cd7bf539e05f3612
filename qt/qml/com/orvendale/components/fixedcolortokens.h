#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Colours that keep their look in every theme: the brand's on the splash, and the close button of
// Windows-style window controls. Constant and final, so that bindings on them compile.
class FixedColorTokens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor brandOrange MEMBER m_brandOrange CONSTANT FINAL)
    Q_PROPERTY(QColor brandBlue MEMBER m_brandBlue CONSTANT FINAL)
    Q_PROPERTY(QColor brandMark MEMBER m_brandMark CONSTANT FINAL)
    // Where the splash's artwork has not loaded, and its loading bars.
    Q_PROPERTY(QColor splashBackdrop MEMBER m_splashBackdrop CONSTANT FINAL)
    Q_PROPERTY(QColor splashLoadingBar MEMBER m_splashLoadingBar CONSTANT FINAL)
    Q_PROPERTY(QColor windowsCloseHover MEMBER m_windowsCloseHover CONSTANT FINAL)
    Q_PROPERTY(QColor windowsClosePressed MEMBER m_windowsClosePressed CONSTANT FINAL)

public:
    explicit FixedColorTokens(QObject* parent = nullptr);

private:
    QColor m_brandOrange{0xfd, 0x8f, 0x56};
    QColor m_brandBlue{0x02, 0x3c, 0x6e};
    QColor m_brandMark{Qt::white};
    QColor m_splashBackdrop{0xc8, 0xc3, 0xb8};
    QColor m_splashLoadingBar{0x1a, 0x1a, 0x1a};
    QColor m_windowsCloseHover{0xe8, 0x11, 0x23};
    QColor m_windowsClosePressed{0xf1, 0x70, 0x7a};
};
