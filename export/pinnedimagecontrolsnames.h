#pragma once

#include <QObject>
#include <QUrl>

// The file of the pinned image's controls and the signals the pinned image connects to by name, as
// SIGNAL() names them for QObject::connect(): the signature after the signal code. tst_shellqmlnames
// loads the file and finds each signal on its meta-object.
namespace PinnedImageControls {

inline const QUrl url(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/PinnedImageControls.qml"));
inline constexpr char copyClicked[] = QT_STRINGIFY(QSIGNAL_CODE) "copyClicked()";
inline constexpr char dragClicked[] = QT_STRINGIFY(QSIGNAL_CODE) "dragClicked()";
inline constexpr char lockClicked[] = QT_STRINGIFY(QSIGNAL_CODE) "lockClicked()";
inline constexpr char closeClicked[] = QT_STRINGIFY(QSIGNAL_CODE) "closeClicked()";
inline constexpr char dragWindowStart[] = QT_STRINGIFY(QSIGNAL_CODE) "dragWindowStart(int,int)";
inline constexpr char dragWindowMove[] = QT_STRINGIFY(QSIGNAL_CODE) "dragWindowMove(int,int)";
inline constexpr char dragWindowEnd[] = QT_STRINGIFY(QSIGNAL_CODE) "dragWindowEnd()";

}
