#pragma once

#include <QString>

// The desktop's own open and save dialogs (the platform's file dialog), shown without a parent window.
namespace NativeFileDialog {

enum class Mode { Open, Save };

// The chosen path, empty when the dialog was cancelled. For Save, path proposes the file name inside
// its folder; for Open it is the folder to start in.
QString run(Mode mode, const QString& title, const QString& path, const QString& filter);

}
