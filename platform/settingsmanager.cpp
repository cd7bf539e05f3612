/*
 * Keeps the user's settings in one QSettings store and hands them out as typed values. Getters
 * hold no cache: they read the store on each call, fill in a default for a missing key and, for
 * some settings, force a bad value into range. Setters compare the new value with what the getter
 * answers, write only on a difference and then emit the change signal, so a slot that reads back
 * sees the new value. Hotkeys follow the same path, with their keys and defaults taken from the
 * hotkey table. A reset empties the store and announces the settings again, except for the two it
 * preserves.
 */
#include "settingsmanager.h"

#include "buildinfo.h"
#include "hotkeydef.h"
#include "hotkeyids.h"
#include "keysequencetext.h"
#include "logger.h"
#include "settingsfileformat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMetaEnum>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace {

const QString kCategory = QStringLiteral("SettingsManager");

// These strings are the names in the settings file, so changing one makes the value a user has
// stored unreachable and the setting falls back to its default. The settings format decodes only
// keys one level deep, so a new key should keep to the shape group/name.
const QString kCaptureDelaySeconds = QStringLiteral("capture/delaySeconds");
const QString kShowCursorOnCaptures = QStringLiteral("capture/showCursor");
const QString kOcrTextEditorPath = QStringLiteral("ocr/textEditorPath");
const QString kOcrOpenEditorAfterCopy = QStringLiteral("ocr/openEditorAfterCopy");
const QString kSaveDirectory = QStringLiteral("capture/saveDirectory");
const QString kImageQuality = QStringLiteral("capture/imageQuality");
const QString kCaptureStorageFormat = QStringLiteral("capture/storageFormat");
const QString kCaptureStorageQuality = QStringLiteral("capture/storageQuality");
const QString kCaptureOriginalResolution = QStringLiteral("capture/originalResolution");
const QString kStartWithSystem = QStringLiteral("system/startWithSystem");
const QString kShowMenuBarIcon = QStringLiteral("system/showMenuBarIcon");
const QString kUndoStackLimit = QStringLiteral("editor/undoStackLimit");
const QString kThemeMode = QStringLiteral("appearance/themeMode");
const QString kAccentColor = QStringLiteral("appearance/accentColor");
const QString kUiScale = QStringLiteral("appearance/uiScale");
const QString kSnapToEdges = QStringLiteral("editor/snapToEdges");
const QString kShowInnerHighlight = QStringLiteral("editor/showInnerHighlight");
const QString kFavoriteColors = QStringLiteral("colors/favorites");
const QString kColorHistory = QStringLiteral("colors/history");
const QString kReticleStyle = QStringLiteral("capture/reticleStyle");
const QString kPreviewFolderCorner = QStringLiteral("preview/folderCorner");
const QString kDeleteBehavior = QStringLiteral("history/deleteBehavior");
const QString kExperimentalFeatures = QStringLiteral("features/experimentalFeatures");
const QString kAnalyticsEnabled = QStringLiteral("analytics/enabled");
const QString kRollingWindowDuration = QStringLiteral("capture/rollingWindowDuration");
const QString kOnboardingDontShowAgain = QStringLiteral("onboarding/dontShowAgain");
const QString kOnboardingReferralSource = QStringLiteral("onboarding/referralSource");
const QString kLegalAccepted = QStringLiteral("legal/accepted");
const QString kLegalAcceptedDate = QStringLiteral("legal/acceptedDate");
const QString kAutoCheckUpdates = QStringLiteral("updates/autoCheck");
const QString kExportTransparent = QStringLiteral("export/transparent");
const QString kAutofitPrefer100 = QStringLiteral("editor/autofitPrefer100");
const QString kAfterCaptureMode = QStringLiteral("capture/afterCaptureMode");
const QString kAfterCaptureCopy = QStringLiteral("capture/afterCaptureCopy");
const QString kOcrRemoveLineBreaks = QStringLiteral("ocr/removeLineBreaks");
const QString kCodeHistoryEnabled = QStringLiteral("scanCodes/historyEnabled");
const QString kPerformanceMode = QStringLiteral("appearance/performanceMode");
const QString kIncludeWindowShadows = QStringLiteral("capture/includeWindowShadows");
const QString kIncludeCaptureUi = QStringLiteral("capture/includeCaptureUi");
const QString kSuppressedToasts = QStringLiteral("toasts/suppressed");

// These defaults serve twice: for a key that is missing, and for a stored value that cannot be
// read as a number.
constexpr int kDefaultImageQuality = 90;
constexpr int kDefaultStorageQuality = 85;
constexpr int kDefaultUndoStackLimit = 500;
constexpr double kDefaultRollingWindowDuration = 1.0;
// Typed qsizetype because they are compared with QStringList::size(), which has that type in Qt 6.
constexpr qsizetype kMaxColorHistory = 10;
constexpr qsizetype kMaxFavoriteColors = 6;

QString buildNumber()
{
    return QString::fromLatin1(BuildInfo::BuildNumber);
}

SettingsManager* s_instance = nullptr;

}

// openStore may wait for a lock that another running program holds, so building the manager, and
// with it the first call of instance(), can block for that time. The store gets this object as its
// parent and so goes when the manager goes.
SettingsManager::SettingsManager(QObject* parent)
    : QObject(parent)
    , m_settings(SettingsFileFormat::openStore(this))
{
    // Static, so the location is logged once per process even if a manager is built again. The
    // flag is set only when debug logging is on, so a manager built later can still log it if the
    // level was higher before.
    static bool locationLogged = false;
    if (!locationLogged && Logger::isEnabled(Logger::Debug)) {
        locationLogged = true;
        KLOG_DEBUG(kCategory, QStringLiteral("Settings store: %1").arg(m_settings->fileName()));
    }
}

SettingsManager::~SettingsManager()
{
    // Only the shared manager clears the pointer; destroying another one leaves it alone. Without
    // this, instance() would return a dangling pointer after the application object has deleted
    // its children.
    if (s_instance == this)
        s_instance = nullptr;
}

SettingsManager* SettingsManager::instance()
{
    // The application object becomes the parent and deletes the manager at exit. It has to exist
    // before the first call: with a null parent nothing here would delete the manager. The check
    // and the creation hold no lock, so the first call must not run on two threads at once.
    if (!s_instance)
        s_instance = new SettingsManager(QCoreApplication::instance());
    return s_instance;
}

// Tells a first run from later ones by whether the key exists, not by its value: a stored false
// counts as the user's choice and stays. True is returned only when the default was written just
// now. No change signal is needed, since startWithSystem() already answers true for a missing key.
bool SettingsManager::initializeStartWithSystemPreference()
{
    if (m_settings->contains(kStartWithSystem))
        return false;
    m_settings->setValue(kStartWithSystem, true);
    return true;
}

// The default stands in for a missing key only. A value read from INI text arrives as a string,
// and QVariant turns the empty string, "0" and "false" into false and any other text into true, so
// a hand-written "no" reads as true.
bool SettingsManager::boolValue(const QString& key, bool defaultValue) const
{
    return m_settings->value(key, defaultValue).toBool();
}

QString SettingsManager::stringValue(const QString& key, const QString& defaultValue) const
{
    return m_settings->value(key, defaultValue).toString();
}

// A stored value that is no number gives 0 here, not defaultValue, which covers a missing key
// only. Getters for which 0 would be a wrong answer call toInt with an ok flag themselves.
int SettingsManager::intValue(const QString& key, int defaultValue) const
{
    return m_settings->value(key, defaultValue).toInt();
}

double SettingsManager::doubleValue(const QString& key, double defaultValue) const
{
    return m_settings->value(key, defaultValue).toDouble();
}

// A missing key gives an empty list. Qt's INI text does not tell a list of one entry from a plain
// string; toStringList turns such a string back into a list of one, so a single stored color still
// reads as a list.
QStringList SettingsManager::stringListValue(const QString& key) const
{
    return m_settings->value(key).toStringList();
}

// The shared path of the setters. current is what the getter answers, not the raw stored value, so
// a value equal to the default is not written while the key is missing:
// setCaptureStorageQuality(85) on a fresh store writes nothing and emits nothing. T is deduced
// from both arguments, which must therefore have the same type. The result is true when the value
// was written, which some setters use for logging.
template <typename T>
bool SettingsManager::storeIfChanged(const QString& key, const T& value, const T& current, ChangeSignal changed)
{
    if (value == current)
        return false;
    // The write comes before the signal because slots read the setting through its getter; in the
    // other order they would still get the old value.
    m_settings->setValue(key, QVariant::fromValue(value));
    emit (this->*changed)();
    return true;
}

// Bounded on reading as well as in the setter, since the file can be edited by hand. Text that is
// no number becomes 0 before the bound is applied, not the default of 5.
int SettingsManager::captureDelaySeconds() const
{
    return qBound(MinCaptureDelaySeconds, intValue(kCaptureDelaySeconds, 5), MaxCaptureDelaySeconds);
}

void SettingsManager::setCaptureDelaySeconds(int seconds)
{
    storeIfChanged(kCaptureDelaySeconds, qBound(MinCaptureDelaySeconds, seconds, MaxCaptureDelaySeconds),
                   captureDelaySeconds(), &SettingsManager::captureDelaySecondsChanged);
}

bool SettingsManager::showCursorOnCaptures() const
{
    return boolValue(kShowCursorOnCaptures, false);
}

void SettingsManager::setShowCursorOnCaptures(bool show)
{
    storeIfChanged(kShowCursorOnCaptures, show, showCursorOnCaptures(), &SettingsManager::showCursorOnCapturesChanged);
}

QString SettingsManager::ocrTextEditorPath() const
{
    return stringValue(kOcrTextEditorPath);
}

void SettingsManager::setOcrTextEditorPath(const QString& path)
{
    if (storeIfChanged(kOcrTextEditorPath, path, ocrTextEditorPath(), &SettingsManager::ocrTextEditorPathChanged))
        qDebug().noquote() << "OCR text editor path updated to:" << path;
}

bool SettingsManager::ocrOpenEditorAfterCopy() const
{
    return boolValue(kOcrOpenEditorAfterCopy, true);
}

void SettingsManager::setOcrOpenEditorAfterCopy(bool open)
{
    if (storeIfChanged(kOcrOpenEditorAfterCopy, open, ocrOpenEditorAfterCopy(),
                       &SettingsManager::ocrOpenEditorAfterCopyChanged))
        qDebug().noquote() << "OCR open-editor-after-copy updated to:" << (open ? "true" : "false");
}

// The default folder is worked out on each call while no path is stored, so it follows a change of
// the system's Pictures location. Setting exactly that default leaves the key unwritten and keeps
// this behavior.
QString SettingsManager::saveDirectory() const
{
    return stringValue(kSaveDirectory, getDefaultSaveDirectory());
}

void SettingsManager::setSaveDirectory(const QString& path)
{
    if (storeIfChanged(kSaveDirectory, path, saveDirectory(), &SettingsManager::saveDirectoryChanged))
        qDebug().noquote() << "Save directory updated to:" << path;
}

int SettingsManager::imageQuality() const
{
    // The ok flag separates text that is no number from a real number out of range: the first
    // gives the default, the second the nearest limit. Through intValue, unreadable text would
    // become 0 and then the lowest quality allowed.
    bool ok = false;
    const int quality = m_settings->value(kImageQuality, kDefaultImageQuality).toInt(&ok);
    return ok ? qBound(MinImageQuality, quality, MaxImageQuality) : kDefaultImageQuality;
}

void SettingsManager::setImageQuality(int quality)
{
    storeIfChanged(kImageQuality, qBound(MinImageQuality, quality, MaxImageQuality), imageQuality(),
                   &SettingsManager::imageQualityChanged);
}

// Anything but exactly "png" reads as "webp", including a missing key, so callers have two cases
// to handle and no more.
QString SettingsManager::captureStorageFormat() const
{
    return stringValue(kCaptureStorageFormat) == QLatin1String("png") ? QStringLiteral("png") : QStringLiteral("webp");
}

void SettingsManager::setCaptureStorageFormat(const QString& format)
{
    // An unknown format is dropped without a write or a signal. The comparison minds case, so
    // "PNG" is refused and the current format stays.
    if (format != QLatin1String("webp") && format != QLatin1String("png"))
        return;
    storeIfChanged(kCaptureStorageFormat, format, captureStorageFormat(), &SettingsManager::captureStorageFormatChanged);
}

// Same reading as imageQuality() with fixed limits: a stored 500 gives 100, a stored 0 gives 1 and
// the text "high" gives 85.
int SettingsManager::captureStorageQuality() const
{
    bool ok = false;
    const int quality = m_settings->value(kCaptureStorageQuality, kDefaultStorageQuality).toInt(&ok);
    return ok ? qBound(1, quality, 100) : kDefaultStorageQuality;
}

void SettingsManager::setCaptureStorageQuality(int quality)
{
    storeIfChanged(kCaptureStorageQuality, qBound(1, quality, 100), captureStorageQuality(),
                   &SettingsManager::captureStorageQualityChanged);
}

bool SettingsManager::captureOriginalResolution() const
{
    return boolValue(kCaptureOriginalResolution, true);
}

void SettingsManager::setCaptureOriginalResolution(bool original)
{
    storeIfChanged(kCaptureOriginalResolution, original, captureOriginalResolution(),
                   &SettingsManager::captureOriginalResolutionChanged);
}

bool SettingsManager::startWithSystem() const
{
    return boolValue(kStartWithSystem, true);
}

void SettingsManager::setStartWithSystem(bool start)
{
    storeIfChanged(kStartWithSystem, start, startWithSystem(), &SettingsManager::startWithSystemChanged);
}

bool SettingsManager::showMenuBarIcon() const
{
    return boolValue(kShowMenuBarIcon, true);
}

void SettingsManager::setShowMenuBarIcon(bool show)
{
    storeIfChanged(kShowMenuBarIcon, show, showMenuBarIcon(), &SettingsManager::showMenuBarIconChanged);
}

// Unreadable text gives the default of 500, while a readable number outside the limits is moved to
// the nearer one.
int SettingsManager::undoStackLimit() const
{
    bool ok = false;
    const int limit = m_settings->value(kUndoStackLimit, kDefaultUndoStackLimit).toInt(&ok);
    return ok ? qBound(MinUndoStackLimit, limit, MaxUndoStackLimit) : kDefaultUndoStackLimit;
}

void SettingsManager::setUndoStackLimit(int limit)
{
    storeIfChanged(kUndoStackLimit, qBound(MinUndoStackLimit, limit, MaxUndoStackLimit), undoStackLimit(),
                   &SettingsManager::undoStackLimitChanged);
}

QString SettingsManager::themeMode() const
{
    return stringValue(kThemeMode, DEFAULT_THEME_MODE);
}

void SettingsManager::setThemeMode(const QString& mode)
{
    // Only these three modes are ever written by this setter; another string leaves the stored
    // mode and its listeners untouched.
    if (mode != QLatin1String("auto") && mode != QLatin1String("light") && mode != QLatin1String("dark"))
        return;
    storeIfChanged(kThemeMode, mode, themeMode(), &SettingsManager::themeModeChanged);
}

QString SettingsManager::accentColor() const
{
    return stringValue(kAccentColor);
}

void SettingsManager::setAccentColor(const QString& color)
{
    storeIfChanged(kAccentColor, color, accentColor(), &SettingsManager::accentColorChanged);
}

double SettingsManager::uiScale() const
{
    return doubleValue(kUiScale, 1.0);
}

// Does not go through storeIfChanged, because doubles need a tolerance. The scale is bounded first
// and compared second: 2.0 becomes 1.5, and a further call with 3.0 also becomes 1.5 and changes
// nothing. A step of 0.001 or less, such as 1.0 to 1.0005, is not stored either.
void SettingsManager::setUiScale(double scale)
{
    const double bounded = qBound(0.75, scale, 1.5);
    if (qAbs(bounded - uiScale()) <= 0.001)
        return;
    m_settings->setValue(kUiScale, bounded);
    emit uiScaleChanged();
}

bool SettingsManager::snapToEdges() const
{
    return boolValue(kSnapToEdges, true);
}

void SettingsManager::setSnapToEdges(bool snap)
{
    storeIfChanged(kSnapToEdges, snap, snapToEdges(), &SettingsManager::snapToEdgesChanged);
}

bool SettingsManager::showInnerHighlight() const
{
    return boolValue(kShowInnerHighlight, true);
}

void SettingsManager::setShowInnerHighlight(bool show)
{
    storeIfChanged(kShowInnerHighlight, show, showInnerHighlight(), &SettingsManager::showInnerHighlightChanged);
}

QStringList SettingsManager::favoriteColors() const
{
    return stringListValue(kFavoriteColors);
}

void SettingsManager::setFavoriteColors(const QStringList& colors)
{
    storeIfChanged(kFavoriteColors, colors, favoriteColors(), &SettingsManager::favoriteColorsChanged);
}

QStringList SettingsManager::colorHistory() const
{
    return stringListValue(kColorHistory);
}

void SettingsManager::setColorHistory(const QStringList& colors)
{
    storeIfChanged(kColorHistory, colors, colorHistory(), &SettingsManager::colorHistoryChanged);
}

// The range check treats Simple and Rainbow as the first and last enumerators with no gaps between
// them. A style added outside that range would be stored but read back as Intelligence until the
// check is widened.
SettingsManager::ReticleStyle SettingsManager::reticleStyle() const
{
    const int style = intValue(kReticleStyle, Intelligence);
    return style >= Simple && style <= Rainbow ? ReticleStyle(style) : Intelligence;
}

void SettingsManager::setReticleStyle(ReticleStyle style)
{
    // Both sides are cast to int so that the file holds a plain number, which intValue can read
    // back. The stored numbers are the enumerator values, so reordering the enum would change what
    // existing files mean.
    storeIfChanged(kReticleStyle, int(style), int(reticleStyle()), &SettingsManager::reticleStyleChanged);
}

SettingsManager::PreviewFolderCorner SettingsManager::previewFolderCorner() const
{
    // 2 and 3 read as the corner on the same side as 0 and 1.
    switch (intValue(kPreviewFolderCorner, BottomLeft)) {
    case 1:
    case 3:
        return BottomRight;
    default:
        return BottomLeft;
    }
}

void SettingsManager::setPreviewFolderCorner(PreviewFolderCorner corner)
{
    // The comparison uses the folded corner: with 3 stored, setting BottomRight finds no
    // difference and leaves the 3 in the file.
    storeIfChanged(kPreviewFolderCorner, int(corner), int(previewFolderCorner()),
                   &SettingsManager::previewFolderCornerChanged);
}

// A number outside the known behaviors falls back to asking, so a damaged value cannot choose
// deletion without a question by being out of range.
SettingsManager::DeleteBehavior SettingsManager::deleteBehavior() const
{
    const int behavior = intValue(kDeleteBehavior, AskEveryTime);
    return behavior >= AskEveryTime && behavior <= DeletePermanentlyWithoutAsking ? DeleteBehavior(behavior)
                                                                                   : AskEveryTime;
}

void SettingsManager::setDeleteBehavior(DeleteBehavior behavior)
{
    storeIfChanged(kDeleteBehavior, int(behavior), int(deleteBehavior()), &SettingsManager::deleteBehaviorChanged);
}

bool SettingsManager::experimentalFeatures() const
{
    return boolValue(kExperimentalFeatures, false);
}

void SettingsManager::setExperimentalFeatures(bool enabled)
{
    storeIfChanged(kExperimentalFeatures, enabled, experimentalFeatures(), &SettingsManager::experimentalFeaturesChanged);
}

bool SettingsManager::analyticsEnabled() const
{
    return boolValue(kAnalyticsEnabled, true);
}

void SettingsManager::setAnalyticsEnabled(bool enabled)
{
    storeIfChanged(kAnalyticsEnabled, enabled, analyticsEnabled(), &SettingsManager::analyticsEnabledChanged);
}

// A stored value is held to the range the setter gives; one that is no number reads as the default.
double SettingsManager::rollingWindowDuration() const
{
    const double seconds = doubleValue(kRollingWindowDuration, kDefaultRollingWindowDuration);
    // Text such as "nan" or "inf" does convert to a double, and a NaN compares false with
    // everything, so qBound could not be relied on to bring it into range. It is replaced before
    // the bound is applied.
    return std::isfinite(seconds) ? qBound(MinRollingWindowDuration, seconds, MaxRollingWindowDuration)
                                  : kDefaultRollingWindowDuration;
}

void SettingsManager::setRollingWindowDuration(double seconds)
{
    const double bounded = qBound(MinRollingWindowDuration, seconds, MaxRollingWindowDuration);
    // qFuzzyCompare takes two doubles that differ only by rounding as equal, so a value that went
    // through text or arithmetic and came back does not cause a write and a signal.
    if (qFuzzyCompare(bounded, rollingWindowDuration()))
        return;
    m_settings->setValue(kRollingWindowDuration, bounded);
    emit rollingWindowDurationChanged();
}

bool SettingsManager::onboardingDontShowAgain() const
{
    return boolValue(kOnboardingDontShowAgain, false);
}

void SettingsManager::setOnboardingDontShowAgain(bool dontShow)
{
    storeIfChanged(kOnboardingDontShowAgain, dontShow, onboardingDontShowAgain(),
                   &SettingsManager::onboardingDontShowAgainChanged);
}

QString SettingsManager::onboardingReferralSource() const
{
    return stringValue(kOnboardingReferralSource);
}

void SettingsManager::setOnboardingReferralSource(const QString& source)
{
    storeIfChanged(kOnboardingReferralSource, source, onboardingReferralSource(),
                   &SettingsManager::onboardingReferralSourceChanged);
}

bool SettingsManager::legalAccepted() const
{
    return boolValue(kLegalAccepted, false);
}

void SettingsManager::setLegalAccepted(bool accepted)
{
    storeIfChanged(kLegalAccepted, accepted, legalAccepted(), &SettingsManager::legalAcceptedChanged);
}

bool SettingsManager::autoCheckUpdates() const
{
    return boolValue(kAutoCheckUpdates, true);
}

void SettingsManager::setAutoCheckUpdates(bool check)
{
    storeIfChanged(kAutoCheckUpdates, check, autoCheckUpdates(), &SettingsManager::autoCheckUpdatesChanged);
}

// Folded to one of two channels on reading and on writing. Unlike setCaptureStorageFormat, which
// ignores an unknown value, setUpdateChannel turns one into the stable channel, so an unknown name
// moves a beta user to stable.
QString SettingsManager::updateChannel() const
{
    return stringValue(UPDATE_CHANNEL_KEY) == CHANNEL_BETA ? CHANNEL_BETA : CHANNEL_STABLE;
}

void SettingsManager::setUpdateChannel(const QString& channel)
{
    storeIfChanged(UPDATE_CHANNEL_KEY, channel == CHANNEL_BETA ? CHANNEL_BETA : CHANNEL_STABLE, updateChannel(),
                   &SettingsManager::updateChannelChanged);
}

bool SettingsManager::exportTransparent() const
{
    return boolValue(kExportTransparent, true);
}

void SettingsManager::setExportTransparent(bool transparent)
{
    storeIfChanged(kExportTransparent, transparent, exportTransparent(), &SettingsManager::exportTransparentChanged);
}

bool SettingsManager::autofitPrefer100() const
{
    return boolValue(kAutofitPrefer100, false);
}

void SettingsManager::setAutofitPrefer100(bool prefer)
{
    storeIfChanged(kAutofitPrefer100, prefer, autofitPrefer100(), &SettingsManager::autofitPrefer100Changed);
}

QString SettingsManager::afterCaptureMode() const
{
    return stringValue(kAfterCaptureMode, AFTER_CAPTURE_PREVIEW);
}

void SettingsManager::setAfterCaptureMode(const QString& mode)
{
    storeIfChanged(kAfterCaptureMode, mode, afterCaptureMode(), &SettingsManager::afterCaptureModeChanged);
}

bool SettingsManager::afterCaptureCopy() const
{
    return boolValue(kAfterCaptureCopy, false);
}

void SettingsManager::setAfterCaptureCopy(bool copy)
{
    storeIfChanged(kAfterCaptureCopy, copy, afterCaptureCopy(), &SettingsManager::afterCaptureCopyChanged);
}

bool SettingsManager::ocrRemoveLineBreaks() const
{
    return boolValue(kOcrRemoveLineBreaks, false);
}

void SettingsManager::setOcrRemoveLineBreaks(bool remove)
{
    storeIfChanged(kOcrRemoveLineBreaks, remove, ocrRemoveLineBreaks(), &SettingsManager::ocrRemoveLineBreaksChanged);
}

bool SettingsManager::codeHistoryEnabled() const
{
    return boolValue(kCodeHistoryEnabled, true);
}

void SettingsManager::setCodeHistoryEnabled(bool enabled)
{
    storeIfChanged(kCodeHistoryEnabled, enabled, codeHistoryEnabled(), &SettingsManager::codeHistoryEnabledChanged);
}

bool SettingsManager::performanceMode() const
{
    return boolValue(kPerformanceMode, false);
}

void SettingsManager::setPerformanceMode(bool enabled)
{
    storeIfChanged(kPerformanceMode, enabled, performanceMode(), &SettingsManager::performanceModeChanged);
}

bool SettingsManager::includeWindowShadows() const
{
    return boolValue(kIncludeWindowShadows, true);
}

void SettingsManager::setIncludeWindowShadows(bool include)
{
    storeIfChanged(kIncludeWindowShadows, include, includeWindowShadows(), &SettingsManager::includeWindowShadowsChanged);
}

bool SettingsManager::includeCaptureUi() const
{
    return boolValue(kIncludeCaptureUi, false);
}

void SettingsManager::setIncludeCaptureUi(bool include)
{
    storeIfChanged(kIncludeCaptureUi, include, includeCaptureUi(), &SettingsManager::includeCaptureUiChanged);
}

bool SettingsManager::debugFakeUpdate() const
{
    return m_debugFakeUpdate;
}

// Held in memory only and never written to the store, so it does not outlast the run. It needs its
// own comparison, as storeIfChanged would write it to the file.
void SettingsManager::setDebugFakeUpdate(bool fake)
{
    if (fake == m_debugFakeUpdate)
        return;
    m_debugFakeUpdate = fake;
    emit debugFakeUpdateChanged();
}

QUrl SettingsManager::saveDirectoryUrl() const
{
    return QUrl::fromLocalFile(saveDirectory());
}

// Gives a folder that a file dialog can open even when the save folder does not exist yet. It
// climbs from the save folder to the nearest parent that is a folder: with
// /home/me/Pictures/kestrelio not yet created, the answer is /home/me/Pictures. If nothing is
// found, or the stored path is empty, it is the home folder.
QUrl SettingsManager::saveDirectoryBrowseUrl() const
{
    QString folder = QDir::cleanPath(saveDirectory());
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        // The root is its own parent, so the climb ends there by emptying the string; without this
        // test the loop would not end on a root that is not available.
        folder = parent == folder ? QString() : parent;
    }
    return QUrl::fromLocalFile(folder.isEmpty() ? QDir::homePath() : folder);
}

// Holds the sequences in effect, with the default where the user has set none. A QVariantMap is
// sorted by id, so the order of the hotkey table is lost here; hotkeyDefinitions() returns a list
// and keeps it.
QVariantMap SettingsManager::hotkeys() const
{
    QVariantMap map;
    for (const HotkeyDef& def : allHotkeys())
        map.insert(def.id, hotkey(def.id));
    return map;
}

QVariantList SettingsManager::hotkeyDefinitions() const
{
    QVariantList list;
    for (const HotkeyDef& def : allHotkeys()) {
        list.append(QVariantMap{{QStringLiteral("id"), def.id},
                                {QStringLiteral("label"), def.label},
                                {QStringLiteral("experimentalOnly"), def.experimentalOnly}});
    }
    return list;
}

// Read from the environment on each call and not stored. The result is in upper case, so "debug"
// comes back as "DEBUG"; unset and empty both give "INFO".
QString SettingsManager::logLevel() const
{
    const QString level = qEnvironmentVariable("KESTRELIO_LOG_LEVEL");
    return level.isEmpty() ? QStringLiteral("INFO") : level.toUpper();
}

// Version 2.0 with build 42 would read "v2.0 (build 42)".
QString SettingsManager::displayVersion() const
{
    return QStringLiteral("v") + QLatin1String(BuildInfo::Version) + QStringLiteral(" (build %1)").arg(buildNumber());
}

// An unknown id gives an empty string, which is also what a hotkey with an empty sequence gives; a
// caller that must tell them apart needs findHotkey.
QString SettingsManager::hotkey(const QString& id) const
{
    const HotkeyDef* def = findHotkey(id);
    return def ? stringValue(def->settingsKey, def->defaultSequence) : QString();
}

QString SettingsManager::hotkeyDefault(const QString& id) const
{
    const HotkeyDef* def = findHotkey(id);
    return def ? def->defaultSequence : QString();
}

// Stores the text as given, without checking its syntax or looking for duplicates; isValidHotkey()
// and hotkeyDuplicateLabel() are there for the caller to ask first. An unknown id is logged and
// otherwise ignored. The general signal goes out before the one that names the hotkey, and
// resetToDefaults() keeps the same order.
void SettingsManager::setHotkey(const QString& id, const QString& sequence)
{
    const HotkeyDef* def = findHotkey(id);
    if (!def) {
        qWarning().noquote() << "setHotkey: unknown id" << id;
        return;
    }
    if (hotkey(id) == sequence)
        return;
    m_settings->setValue(def->settingsKey, sequence);
    emit hotkeysChanged();
    emit hotkeyChanged(id, sequence);
    qDebug().noquote() << "Hotkey" << id << "updated to:" << sequence;
}

bool SettingsManager::isValidHotkey(const QString& text) const
{
    return KeySequenceText::read(text).has_value();
}

// Native text is for display only: on macOS it uses key symbols in place of names such as Ctrl. It
// should not be passed to setHotkey as the sequence to store.
QString SettingsManager::hotkeyDisplayShortcut(const QString& text) const
{
    return KeySequenceText::sequence(text).toString(QKeySequence::NativeText);
}

QString SettingsManager::hotkeyShownText(const QString& text) const
{
    return KeySequenceText::shownText(text);
}

QStringList SettingsManager::hotkeyKeyCaps(const QString& text, int capCount) const
{
    return KeySequenceText::keyCaps(text, capCount);
}

// Returns the label of the first other hotkey in table order whose sequence in effect is the same
// text, ignoring case, so "ctrl+a" matches "Ctrl+A". The hotkey's own id is skipped, or keeping
// its present sequence would count as a clash. An empty sequence means no shortcut, and several
// hotkeys may share that.
QString SettingsManager::hotkeyDuplicateLabel(const QString& id, const QString& sequence) const
{
    if (sequence.isEmpty())
        return {};
    for (const HotkeyDef& def : allHotkeys()) {
        if (def.id != id && hotkey(def.id).compare(sequence, Qt::CaseInsensitive) == 0)
            return def.label;
    }
    return {};
}

QVariantMap SettingsManager::knownHotkeyConflict(const QString& sequence) const
{
    Q_UNUSED(sequence)
    return {};
}

QString SettingsManager::knownConflictHint(const QString& sequence) const
{
    return knownHotkeyConflict(sequence).value(QStringLiteral("message")).toString();
}

// Only builds the path; the folder is not created here and may not exist.
QString SettingsManager::getDefaultSaveDirectory() const
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
        .absoluteFilePath(QStringLiteral("kestrelio"));
}

void SettingsManager::setSaveDirectoryFromUrl(const QUrl& url)
{
    setSaveDirectory(url.toLocalFile());
}

void SettingsManager::setOcrTextEditorPathFromUrl(const QUrl& url)
{
    setOcrTextEditorPath(url.toLocalFile());
}

// The date is renewed on each call, even when the terms were accepted before, while the flag and
// its signal change only the first time. The date is written first, so a slot on
// legalAcceptedChanged already finds it in the store. It is UTC in ISO form and does not depend on
// the user's time zone.
void SettingsManager::acceptLegal()
{
    m_settings->setValue(kLegalAcceptedDate, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    if (legalAccepted())
        return;
    m_settings->setValue(kLegalAccepted, true);
    emit legalAcceptedChanged();
}

// Works once per build: the first start of a new build puts the channel on stable and records the
// build number. Later starts of that build find the number and return, so a channel the user picks
// afterwards stays until the next build.
void SettingsManager::pinUpdateChannelToBuild()
{
    if (stringValue(LAST_PINNED_BUILD_KEY) == buildNumber())
        return;
    m_settings->setValue(UPDATE_CHANNEL_KEY, CHANNEL_STABLE);
    m_settings->setValue(LAST_PINNED_BUILD_KEY, buildNumber());
}

// Development builds report a changelog only when the environment variable is set, and setting it
// forces true on other builds too. Otherwise a build must have been recorded by
// markChangelogSeen() and differ from this one: 41 recorded and 42 running gives true. With
// nothing recorded, as on a new installation, the answer is false.
bool SettingsManager::hasUnseenChangelog() const
{
    const bool forced = qEnvironmentVariableIsSet("KESTRELIO_SHOW_CHANGELOG");
    if (QLatin1String(BuildInfo::Version).endsWith(QLatin1String("-dev")) || forced)
        return forced;
    const QString lastSeen = stringValue(CHANGELOG_LAST_SEEN_BUILD_KEY);
    return !lastSeen.isEmpty() && lastSeen != buildNumber();
}

void SettingsManager::markChangelogSeen()
{
    m_settings->setValue(CHANGELOG_LAST_SEEN_BUILD_KEY, buildNumber());
}

// The names are the enumerators' own identifiers in declaration order, read from Qt's meta-object
// data, so renaming an enumerator changes the strings returned here.
QStringList SettingsManager::reticleStyleNames() const
{
    const QMetaEnum styles = QMetaEnum::fromType<ReticleStyle>();
    QStringList names;
    for (int i = 0; i < styles.keyCount(); ++i)
        names.append(QString::fromLatin1(styles.key(i)));
    return names;
}

bool SettingsManager::isToastSuppressed(const QString& key) const
{
    return boolValue(kSuppressedToasts + QLatin1Char('/') + key, false);
}

void SettingsManager::suppressToast(const QString& key)
{
    m_settings->setValue(kSuppressedToasts + QLatin1Char('/') + key, true);
}

void SettingsManager::resetSuppressedToasts()
{
    // QSettings::remove also takes the keys below the one it is given, so one call covers the
    // toasts without knowing their names.
    m_settings->remove(kSuppressedToasts);
}

// Newest first and without repeats: a color already in the list is taken out and put in front.
// With ten entries, a new color makes eleven and the oldest is dropped. If the color already led
// the list, the result is equal and setColorHistory writes nothing.
void SettingsManager::addToColorHistory(const QString& color)
{
    QStringList history = colorHistory();
    history.removeAll(color);
    history.prepend(color);
    while (history.size() > kMaxColorHistory)
        history.removeLast();
    setColorHistory(history);
}

void SettingsManager::toggleFavoriteColor(const QString& color)
{
    QStringList favorites = favoriteColors();
    if (favorites.contains(color))
        favorites.removeAll(color);
    else
        favorites.append(color);
    setFavoriteColors(favorites);
}

bool SettingsManager::isFavoriteColor(const QString& color) const
{
    return favoriteColors().contains(color);
}

// A full list refuses the new color instead of pushing out an old one, as the history does:
// favorites are the user's own choice. The new color goes to the front, whereas
// toggleFavoriteColor() adds at the end.
void SettingsManager::addFavoriteColor(const QString& color)
{
    QStringList favorites = favoriteColors();
    if (favorites.contains(color) || favorites.size() >= kMaxFavoriteColors)
        return;
    favorites.prepend(color);
    setFavoriteColors(favorites);
}

void SettingsManager::removeFavoriteColor(const QString& color)
{
    QStringList favorites = favoriteColors();
    if (favorites.removeAll(color) > 0)
        setFavoriteColors(favorites);
}

void SettingsManager::resetToDefaults()
{
    // Analytics consent and start at login survive a reset.
    const QStringList preservedKeys = {kAnalyticsEnabled, kStartWithSystem};
    QVariantMap preserved;
    for (const QString& key : preservedKeys) {
        // Only keys that are really stored are carried over, so a missing one stays missing and
        // keeps following its default. This has to run before clear(), after which the values are
        // gone.
        if (m_settings->contains(key))
            preserved.insert(key, m_settings->value(key));
    }
    // Takes everything else with it, including the hotkeys, the acceptance of the terms, the
    // pinned build and the last changelog seen. After it, hasUnseenChangelog() has no recorded
    // build, and pinUpdateChannelToBuild() acts again on its next call.
    m_settings->clear();
    for (auto it = preserved.cbegin(); it != preserved.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_debugFakeUpdate = false;

    // The signals start only now, with the store cleared, the preserved keys back and the debug
    // flag lowered, so a slot that reads several settings finds them all in their final state.
    emit hotkeysChanged();
    for (const HotkeyDef& def : allHotkeys())
        emit hotkeyChanged(def.id, def.defaultSequence);

    // Emitted whether or not the value differed from its default, which spares a comparison for
    // each setting. Analytics and start at login are left out because their values are kept. A new
    // setting needs its signal added here, or whatever shows it stays on the old value after a
    // reset.
    const ChangeSignal resetSignals[] = {
        &SettingsManager::captureDelaySecondsChanged,     &SettingsManager::showCursorOnCapturesChanged,
        &SettingsManager::saveDirectoryChanged,           &SettingsManager::imageQualityChanged,
        &SettingsManager::captureStorageFormatChanged,    &SettingsManager::captureStorageQualityChanged,
        &SettingsManager::captureOriginalResolutionChanged, &SettingsManager::showMenuBarIconChanged,
        &SettingsManager::undoStackLimitChanged,          &SettingsManager::themeModeChanged,
        &SettingsManager::accentColorChanged,             &SettingsManager::uiScaleChanged,
        &SettingsManager::snapToEdgesChanged,             &SettingsManager::favoriteColorsChanged,
        &SettingsManager::colorHistoryChanged,            &SettingsManager::reticleStyleChanged,
        &SettingsManager::previewFolderCornerChanged,     &SettingsManager::deleteBehaviorChanged,
        &SettingsManager::experimentalFeaturesChanged,    &SettingsManager::rollingWindowDurationChanged,
        &SettingsManager::showInnerHighlightChanged,      &SettingsManager::exportTransparentChanged,
        &SettingsManager::autofitPrefer100Changed,        &SettingsManager::afterCaptureModeChanged,
        &SettingsManager::afterCaptureCopyChanged,        &SettingsManager::ocrRemoveLineBreaksChanged,
        &SettingsManager::codeHistoryEnabledChanged,      &SettingsManager::performanceModeChanged,
        &SettingsManager::includeWindowShadowsChanged,    &SettingsManager::includeCaptureUiChanged,
        &SettingsManager::autoCheckUpdatesChanged,        &SettingsManager::updateChannelChanged,
        &SettingsManager::ocrTextEditorPathChanged,       &SettingsManager::ocrOpenEditorAfterCopyChanged,
        &SettingsManager::onboardingReferralSourceChanged, &SettingsManager::debugFakeUpdateChanged,
        &SettingsManager::legalAcceptedChanged,           &SettingsManager::onboardingDontShowAgainChanged,
    };
    for (ChangeSignal changed : resetSignals)
        emit (this->*changed)();
    // Comes last, so a directly connected slot runs after the individual signals have been
    // delivered.
    emit settingsReset();
    qDebug() << "Settings reset to defaults";
}

void SettingsManager::saveSettings()
{
    // QSettings writes changes by itself from the event loop and on destruction; sync() does so at
    // once and also takes in changes made to the file by others in the meantime.
    m_settings->sync();
    qDebug() << "Settings saved";
}
