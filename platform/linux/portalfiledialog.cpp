#include "portalfiledialog.h"

#include "logger.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QList>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const QString kCategory = QStringLiteral("FileDialog");
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One pattern of a filter as the portal takes it, (us): kind 0 is a glob.
struct PortalGlob
{
    uint kind = 0;
    QString pattern;
};

// One filter: a label and its patterns, (sa(us)).
struct PortalFilter
{
    QString label;
    QList<PortalGlob> globs;
};

}

Q_DECLARE_METATYPE(PortalGlob)
Q_DECLARE_METATYPE(PortalFilter)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalGlob& glob)
{
    argument.beginStructure();
    argument << glob.kind << glob.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalGlob& glob)
{
    argument.beginStructure();
    argument >> glob.kind >> glob.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter)
{
    argument.beginStructure();
    argument << filter.label << filter.globs;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter)
{
    argument.beginStructure();
    argument >> filter.label >> filter.globs;
    argument.endStructure();
    return argument;
}

PortalFilter portalFilter(const QString& nameFilter)
{
    PortalFilter filter{FileDialogNames::labelOf(nameFilter), {}};
    for (const QString& extension : FileDialogNames::extensionsOf(nameFilter))
        filter.globs.append({0, QStringLiteral("*.") + extension});
    if (filter.globs.isEmpty())
        filter.globs.append({0, QStringLiteral("*")});
    return filter;
}

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalGlob>();
        qDBusRegisterMetaType<QList<PortalGlob>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    Q_UNUSED(registered)
}

// The portal's byte string of a path, with the closing NUL it expects.
QByteArray portalPath(const QString& folder)
{
    return folder.toUtf8() + '\0';
}

QString parentWindowOf(const QWindow* parent)
{
    return parent ? QStringLiteral("x11:%1").arg(parent->winId(), 0, 16) : QString();
}

// The path the portal gives the request of a token: the caller's unique name without its colon and
// with dots as underscores.
QString requestPathFor(const QString& token)
{
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

int filterIndexOf(const QVariant& chosen, const QStringList& nameFilters, int fallback)
{
    if (chosen.userType() != qMetaTypeId<QDBusArgument>())
        return fallback;
    PortalFilter filter;
    chosen.value<QDBusArgument>() >> filter;
    for (int i = 0; i < nameFilters.size(); ++i) {
        if (FileDialogNames::labelOf(nameFilters.at(i)) == filter.label)
            return i;
    }
    return fallback;
}

}

PortalFileDialog::PortalFileDialog(QObject* parent)
    : FileDialogBackend(parent)
{
    registerTypes();
}

PortalFileDialog::~PortalFileDialog()
{
    stopListening();
}

void PortalFileDialog::open(const FileDialogRequest& request)
{
    stopListening();
    m_request = request;
    const quint64 generation = ++m_generation;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(this, [this] { end(FileDialogResult::unavailable()); }, Qt::QueuedConnection);
        return;
    }
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    const QString token = QStringLiteral("kestrelio%1").arg(QRandomGenerator::global()->generate());
    // The answer may come before the call returns: listen first.
    listenOn(requestPathFor(token));

    QList<PortalFilter> filters;
    for (const QString& nameFilter : request.nameFilters)
        filters.append(portalFilter(nameFilter));
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("accept_label"), save ? tr("Save") : tr("Open")}};
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"),
                       QVariant::fromValue(filters.value(request.filterIndex, filters.first())));
    }
    if (!request.folder.isEmpty())
        options.insert(QStringLiteral("current_folder"), portalPath(request.folder));
    if (save)
        options.insert(QStringLiteral("current_name"), request.name);
    else
        options.insert(QStringLiteral("multiple"), false);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    call << parentWindowOf(request.parent) << request.title << options;
    // The user takes their time: the call returns at once, the answer comes with the Response.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            KLOG_INFO(kCategory, QStringLiteral("No file chooser portal: %1").arg(reply.error().message()));
            end(FileDialogResult::unavailable());
            return;
        }
        // Older portals choose the request's path themselves.
        if (reply.value().path() != m_requestPath)
            listenOn(reply.value().path());
    });
}

void PortalFileDialog::listenOn(const QString& requestPath)
{
    stopListening();
    m_requestPath = requestPath;
    QDBusConnection::sessionBus().connect(kService, requestPath, kRequestInterface, QStringLiteral("Response"), this,
                                          SLOT(onResponse(QDBusMessage)));
}

void PortalFileDialog::stopListening()
{
    if (m_requestPath.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"),
                                             this, SLOT(onResponse(QDBusMessage)));
    m_requestPath.clear();
}

void PortalFileDialog::onResponse(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (message.path() != m_requestPath || arguments.size() < 2)
        return;
    FileDialogResult result;
    // 0 chosen, 1 cancelled by the user, 2 ended another way.
    const uint response = arguments.at(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments.at(1));
    const QStringList uris = qdbus_cast<QStringList>(results.value(QStringLiteral("uris")));
    const QUrl chosen = uris.isEmpty() ? QUrl() : QUrl(uris.first());
    if (response == 0 && chosen.isLocalFile()) {
        result.outcome = FileDialogResult::Outcome::Accepted;
        result.path = chosen.toLocalFile();
        result.filterIndex = filterIndexOf(results.value(QStringLiteral("current_filter")), m_request.nameFilters,
                                           m_request.filterIndex);
        result.replaceConfirmed = m_request.mode == FileDialogRequest::Mode::Save;
    } else if (response == 0) {
        KLOG_WARN(kCategory, QStringLiteral("The file chooser answered no local file: %1").arg(chosen.toString()));
    }
    end(result);
}

void PortalFileDialog::close()
{
    if (m_requestPath.isEmpty())
        return;
    QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(kService, m_requestPath, kRequestInterface, QStringLiteral("Close")));
    end({});
}

void PortalFileDialog::end(const FileDialogResult& result)
{
    stopListening();
    ++m_generation;
    emit finished(result);
}
