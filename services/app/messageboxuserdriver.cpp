/*
 * Shows the updater's questions and messages in non-modal message boxes and passes the answer to a
 * callback. Each show method builds its box with createBox(), adds the buttons and then calls
 * present(), which connects the answer and returns at once. The current box is shared through
 * m_box, so opening a new box closes the previous one, whose callback is then never called.
 */
#include "messageboxuserdriver.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString tr(const char* text)
{
    // The context is part of the key under which translations are found; another name here would
    // lose them.
    return QCoreApplication::translate("MessageBoxUserDriver", text);
}

QString paragraph(const QString& text)
{
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

QString releaseNotesLine(const QUrl& link)
{
    // Other schemes and links without a host give an empty string, so the caller can append the
    // result unchecked.
    if (link.scheme() != QLatin1String("https") || link.host().isEmpty())
        return {};
    return QStringLiteral("<p><a href=\"%1\">%2</a></p>")
        .arg(link.toString(QUrl::FullyEncoded).toHtmlEscaped(), tr("Release notes").toHtmlEscaped());
}

}

MessageBoxUserDriver::~MessageBoxUserDriver()
{
    closeBox();
}

void MessageBoxUserDriver::showUpdateFound(const AppcastItem& item, const QString& runningVersion, bool,
                                           ChoiceReply reply)
{
    QString details;
    if (!item.title.isEmpty())
        details += QStringLiteral("<p><b>%1</b></p>").arg(item.title.toHtmlEscaped());
    details += paragraph(tr("Kestrelio %1 is now available; you have %2. Install it with your package manager, "
                            "or open its download page.")
                             .arg(item.displayVersion(), runningVersion));
    details += releaseNotesLine(item.releaseNotesLink);
    QMessageBox* box = createBox(tr("A new version of Kestrelio is available!"), details);
    box->setIcon(QMessageBox::Information);
    QPushButton* skip = box->addButton(tr("Skip This Version"), QMessageBox::RejectRole);
    QPushButton* later = box->addButton(tr("Remind Me Later"), QMessageBox::NoRole);
    QPushButton* download = box->addButton(tr("Download"), QMessageBox::AcceptRole);
    box->setDefaultButton(download);
    box->setEscapeButton(later);
    // Escape counts as the later button, and a null button also ends in the last branch, so
    // closing the box never skips a version or starts a download.
    present([reply, skip, download](QAbstractButton* button) {
        if (button == skip)
            reply(Choice::Skip);
        else if (button == download)
            reply(Choice::Install);
        else
            reply(Choice::Dismiss);
    });
}

void MessageBoxUserDriver::showUpToDate(const QString& runningVersion, Acknowledged acknowledged)
{
    QMessageBox* box = createBox(tr("You're up to date!"),
                                 paragraph(tr("Kestrelio %1 is currently the newest version available.")
                                               .arg(runningVersion)));
    box->setIcon(QMessageBox::Information);
    box->addButton(QMessageBox::Ok);
    // The button is ignored: closing the box in any way counts as having read it.
    present([acknowledged](QAbstractButton*) { acknowledged(); });
}

void MessageBoxUserDriver::showUpdaterError(const QString& message, Acknowledged acknowledged)
{
    QMessageBox* box = createBox(tr("Update Error!"),
                                 paragraph(tr("Kestrelio could not check for updates: %1").arg(message)));
    box->setIcon(QMessageBox::Warning);
    box->addButton(QMessageBox::Ok);
    present([acknowledged](QAbstractButton*) { acknowledged(); });
}

QMessageBox* MessageBoxUserDriver::createBox(const QString& text, const QString& informativeHtml)
{
    // The box gets no parent, so its deletion is left to the finished handler or to closeBox().
    closeBox();
    auto* box = new QMessageBox;
    box->setWindowTitle(tr("Software Update"));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setInformativeText(informativeHtml);
    m_box = box;
    return box;
}

void MessageBoxUserDriver::present(std::function<void(QAbstractButton*)> answer)
{
    QMessageBox* box = m_box;
    // The deletion is deferred until control is back in the event loop, so the clicked button can
    // still be read and compared in the answer, even though the box is already marked for
    // deletion.
    m_answer = QObject::connect(box, &QDialog::finished, box, [box, answer] {
        box->deleteLater();
        answer(box->clickedButton());
    });
    box->show();
    box->raise();
    box->activateWindow();
}

void MessageBoxUserDriver::closeBox()
{
    if (!m_box)
        return;
    // A box its owner closes answers nothing.
    QObject::disconnect(m_answer);
    // Closing a visible dialog emits finished, so the connection has to be cut before this call.
    m_box->close();
    m_box->deleteLater();
    m_box = nullptr;
}
