#pragma once

#include "updateuserdriver.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class QAbstractButton;

// Asks through message boxes of its own, raised and activated in front of other windows, since
// the program has no window of its own open most of the time. One box at a time.
class MessageBoxUserDriver : public UpdateUserDriver
{
public:
    ~MessageBoxUserDriver() override;

    void showUpdateFound(const AppcastItem& item, const QString& runningVersion, bool userInitiated,
                         ChoiceReply reply) override;
    void showUpToDate(const QString& runningVersion, Acknowledged acknowledged) override;
    void showUpdaterError(const QString& message, Acknowledged acknowledged) override;

    // The box on screen, or null.
    QMessageBox* currentBox() const { return m_box; }

private:
    // The informative text is rich text built here; everything from the feed or the network is escaped.
    QMessageBox* createBox(const QString& text, const QString& informativeHtml);
    // answer gets the button the user clicked, or null when the box was closed another way.
    void present(std::function<void(QAbstractButton*)> answer);
    void closeBox();

    QPointer<QMessageBox> m_box;
    QMetaObject::Connection m_answer;
};
