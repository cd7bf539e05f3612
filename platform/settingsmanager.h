/*
 * Declares the object through which native code and QML read, change and watch the preferences. A
 * writable preference is a Q_PROPERTY that ties a getter, a setter and a change signal together,
 * so QML bindings follow a change whichever side made it. Underneath, typed private readers take a
 * key and a fallback, and storeIfChanged pairs a write with its signal. Limits and mode strings
 * are static constants for C++, and some are published again as CONSTANT properties for QML.
 * Invokable calls cover what a plain property cannot express, such as a lookup by id.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

// A forward declaration is enough because the class only holds a pointer; code that calls into the
// store must include the full QSettings header itself.
class QSettings;

// The process-wide store of every persistent preference. Each value is read from the backing
// QSettings on every call, so the object itself keeps no copies (except the in-memory debug flag).
class SettingsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int captureDelaySeconds READ captureDelaySeconds WRITE setCaptureDelaySeconds NOTIFY captureDelaySecondsChanged)
    Q_PROPERTY(bool showCursorOnCaptures READ showCursorOnCaptures WRITE setShowCursorOnCaptures NOTIFY showCursorOnCapturesChanged)
    Q_PROPERTY(QString ocrTextEditorPath READ ocrTextEditorPath WRITE setOcrTextEditorPath NOTIFY ocrTextEditorPathChanged)
    Q_PROPERTY(bool ocrOpenEditorAfterCopy READ ocrOpenEditorAfterCopy WRITE setOcrOpenEditorAfterCopy NOTIFY ocrOpenEditorAfterCopyChanged)
    Q_PROPERTY(QString saveDirectory READ saveDirectory WRITE setSaveDirectory NOTIFY saveDirectoryChanged)
    Q_PROPERTY(int imageQuality READ imageQuality WRITE setImageQuality NOTIFY imageQualityChanged)
    Q_PROPERTY(QString captureStorageFormat READ captureStorageFormat WRITE setCaptureStorageFormat NOTIFY captureStorageFormatChanged)
    Q_PROPERTY(int captureStorageQuality READ captureStorageQuality WRITE setCaptureStorageQuality NOTIFY captureStorageQualityChanged)
    Q_PROPERTY(bool captureOriginalResolution READ captureOriginalResolution WRITE setCaptureOriginalResolution NOTIFY captureOriginalResolutionChanged)
    Q_PROPERTY(bool startWithSystem READ startWithSystem WRITE setStartWithSystem NOTIFY startWithSystemChanged)
    Q_PROPERTY(bool showMenuBarIcon READ showMenuBarIcon WRITE setShowMenuBarIcon NOTIFY showMenuBarIconChanged)
    Q_PROPERTY(int undoStackLimit READ undoStackLimit WRITE setUndoStackLimit NOTIFY undoStackLimitChanged)
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)
    Q_PROPERTY(QString accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY uiScaleChanged)
    Q_PROPERTY(bool snapToEdges READ snapToEdges WRITE setSnapToEdges NOTIFY snapToEdgesChanged)
    Q_PROPERTY(bool showInnerHighlight READ showInnerHighlight WRITE setShowInnerHighlight NOTIFY showInnerHighlightChanged)
    Q_PROPERTY(QStringList favoriteColors READ favoriteColors WRITE setFavoriteColors NOTIFY favoriteColorsChanged)
    Q_PROPERTY(QStringList colorHistory READ colorHistory WRITE setColorHistory NOTIFY colorHistoryChanged)
    Q_PROPERTY(ReticleStyle reticleStyle READ reticleStyle WRITE setReticleStyle NOTIFY reticleStyleChanged)
    Q_PROPERTY(PreviewFolderCorner previewFolderCorner READ previewFolderCorner WRITE setPreviewFolderCorner NOTIFY previewFolderCornerChanged)
    Q_PROPERTY(DeleteBehavior deleteBehavior READ deleteBehavior WRITE setDeleteBehavior NOTIFY deleteBehaviorChanged)
    Q_PROPERTY(bool experimentalFeatures READ experimentalFeatures WRITE setExperimentalFeatures NOTIFY experimentalFeaturesChanged)
    Q_PROPERTY(bool analyticsEnabled READ analyticsEnabled WRITE setAnalyticsEnabled NOTIFY analyticsEnabledChanged)
    Q_PROPERTY(double rollingWindowDuration READ rollingWindowDuration WRITE setRollingWindowDuration NOTIFY rollingWindowDurationChanged)
    Q_PROPERTY(bool onboardingDontShowAgain READ onboardingDontShowAgain WRITE setOnboardingDontShowAgain NOTIFY onboardingDontShowAgainChanged)
    Q_PROPERTY(QString onboardingReferralSource READ onboardingReferralSource WRITE setOnboardingReferralSource NOTIFY onboardingReferralSourceChanged)
    Q_PROPERTY(bool legalAccepted READ legalAccepted WRITE setLegalAccepted NOTIFY legalAcceptedChanged)
    Q_PROPERTY(bool autoCheckUpdates READ autoCheckUpdates WRITE setAutoCheckUpdates NOTIFY autoCheckUpdatesChanged)
    Q_PROPERTY(QString updateChannel READ updateChannel WRITE setUpdateChannel NOTIFY updateChannelChanged)
    Q_PROPERTY(bool exportTransparent READ exportTransparent WRITE setExportTransparent NOTIFY exportTransparentChanged)
    Q_PROPERTY(bool autofitPrefer100 READ autofitPrefer100 WRITE setAutofitPrefer100 NOTIFY autofitPrefer100Changed)
    Q_PROPERTY(QString afterCaptureMode READ afterCaptureMode WRITE setAfterCaptureMode NOTIFY afterCaptureModeChanged)
    Q_PROPERTY(bool afterCaptureCopy READ afterCaptureCopy WRITE setAfterCaptureCopy NOTIFY afterCaptureCopyChanged)
    Q_PROPERTY(bool ocrRemoveLineBreaks READ ocrRemoveLineBreaks WRITE setOcrRemoveLineBreaks NOTIFY ocrRemoveLineBreaksChanged)
    Q_PROPERTY(bool codeHistoryEnabled READ codeHistoryEnabled WRITE setCodeHistoryEnabled NOTIFY codeHistoryEnabledChanged)
    Q_PROPERTY(bool performanceMode READ performanceMode WRITE setPerformanceMode NOTIFY performanceModeChanged)
    Q_PROPERTY(bool includeWindowShadows READ includeWindowShadows WRITE setIncludeWindowShadows NOTIFY includeWindowShadowsChanged)
    Q_PROPERTY(bool includeCaptureUi READ includeCaptureUi WRITE setIncludeCaptureUi NOTIFY includeCaptureUiChanged)
    Q_PROPERTY(bool debugFakeUpdate READ debugFakeUpdate WRITE setDebugFakeUpdate NOTIFY debugFakeUpdateChanged)

    Q_PROPERTY(int minCaptureDelaySeconds READ minCaptureDelaySeconds CONSTANT)
    Q_PROPERTY(int maxCaptureDelaySeconds READ maxCaptureDelaySeconds CONSTANT)
    Q_PROPERTY(double minRollingWindowDuration READ minRollingWindowDuration CONSTANT)
    Q_PROPERTY(double maxRollingWindowDuration READ maxRollingWindowDuration CONSTANT)
    Q_PROPERTY(QUrl saveDirectoryUrl READ saveDirectoryUrl NOTIFY saveDirectoryChanged)
    // Where a folder dialog for the save folder starts: the folder, or while it does not exist yet its
    // nearest parent that does (the home folder when none does).
    Q_PROPERTY(QUrl saveDirectoryBrowseUrl READ saveDirectoryBrowseUrl NOTIFY saveDirectoryChanged)
    Q_PROPERTY(QVariantMap hotkeys READ hotkeys NOTIFY hotkeysChanged)
    Q_PROPERTY(QVariantList hotkeyDefinitions READ hotkeyDefinitions CONSTANT)
    Q_PROPERTY(QString logLevel READ logLevel CONSTANT)
    Q_PROPERTY(QString displayVersion READ displayVersion CONSTANT)
    Q_PROPERTY(bool isPrereleaseBuild READ isPrereleaseBuild CONSTANT)
    Q_PROPERTY(QString channelStable READ channelStable CONSTANT)
    Q_PROPERTY(QString channelBeta READ channelBeta CONSTANT)
    Q_PROPERTY(QString afterCapturePreview READ afterCapturePreview CONSTANT)
    Q_PROPERTY(QString afterCaptureEdit READ afterCaptureEdit CONSTANT)
    Q_PROPERTY(QString afterCaptureCopyMode READ afterCaptureCopyMode CONSTANT)

public:
    // The explicit numbers pin each style's integer value, so inserting or reordering names does
    // not shift the others: Glass stays 2 wherever it is written.
    enum ReticleStyle { Simple = 0, Intelligence = 1, Glass = 2, Rainbow = 3 };
    // Registers the names with the meta-object system, so QML can use them and the enum-typed
    // property converts to and from integers. It has to follow the enum it names.
    Q_ENUM(ReticleStyle)
    enum PreviewFolderCorner { BottomLeft = 0, BottomRight = 1 };
    Q_ENUM(PreviewFolderCorner)
    enum DeleteBehavior { AskEveryTime = 0, MoveToTrashWithoutAsking = 1, DeletePermanentlyWithoutAsking = 2 };
    // AskEveryTime has the number 0, so a value-initialised DeleteBehavior is the one that asks.
    Q_ENUM(DeleteBehavior)

    static inline const QString DEFAULT_THEME_MODE = QStringLiteral("auto");
    // Being static inline, these strings can be defined in a header that many sources include.
    // They may be initialised at load time, so a static initialiser in another source must not
    // count on them being ready.
    static inline const QString CHANNEL_STABLE = QStringLiteral("stable");
    static inline const QString CHANNEL_BETA = QStringLiteral("beta");
    // QSettings treats the slash as a group separator, so this key and the next one share the
    // "updates" group. Changing the text of a key leaves a value stored under the old name behind,
    // and readers then get their fallback.
    static inline const QString UPDATE_CHANNEL_KEY = QStringLiteral("updates/channel");
    static inline const QString LAST_PINNED_BUILD_KEY = QStringLiteral("updates/lastPinnedBuild");
    static inline const QString CHANGELOG_LAST_SEEN_BUILD_KEY = QStringLiteral("changelog/lastSeenBuild");
    // The mode is passed around as text, so compare and assign through these constants; a misspelt
    // literal would compile and simply match none of them.
    static inline const QString AFTER_CAPTURE_PREVIEW = QStringLiteral("preview");
    static inline const QString AFTER_CAPTURE_EDIT = QStringLiteral("edit");
    static inline const QString AFTER_CAPTURE_COPY = QStringLiteral("copy");

    // Both ends are also published to QML as CONSTANT properties, so a control bound to those
    // follows a change made here without an edit of its own.
    static constexpr int MinCaptureDelaySeconds = 1;
    static constexpr int MaxCaptureDelaySeconds = 30;
    static constexpr double MinRollingWindowDuration = 0.0;
    // The range is held in doubles to match the property, so fractional durations such as 2.5 fit,
    // and 0.0 belongs to the range.
    static constexpr double MaxRollingWindowDuration = 5.0;
    // -1 leaves the encoder its own default; 0..100 is an encoder quality.
    static constexpr int MinImageQuality = -1;
    // Unlike the delay and duration limits, the quality and undo limits have no matching property,
    // so QML cannot read them from this object.
    static constexpr int MaxImageQuality = 100;
    // The range the settings window offers; a limit of 0 would mean an unbounded undo history.
    static constexpr int MinUndoStackLimit = 1;
    static constexpr int MaxUndoStackLimit = 2000;

    // Explicit keeps a bare QObject pointer from turning into a settings object by implicit
    // conversion.
    explicit SettingsManager(QObject* parent = nullptr);
    ~SettingsManager() override;

    // Listeners and writers need to share this one object: a change signal comes only from the
    // object that emits it, and QSettings does not announce changes. A second SettingsManager
    // writing to the same store would leave the bindings on this one stale.
    static SettingsManager* instance();

    // First run: records the start-at-login default once. True when it was written now.
    bool initializeStartWithSystemPreference();

    // This accessor and those below are named in the READ and WRITE parts of the Q_PROPERTY lines,
    // and the generated meta-object code calls them by those names. Rename both places together or
    // the build fails.
    int captureDelaySeconds() const;
    void setCaptureDelaySeconds(int seconds);
    bool showCursorOnCaptures() const;
    void setShowCursorOnCaptures(bool show);
    QString ocrTextEditorPath() const;
    void setOcrTextEditorPath(const QString& path);
    bool ocrOpenEditorAfterCopy() const;
    void setOcrOpenEditorAfterCopy(bool open);
    QString saveDirectory() const;
    // The saveDirectoryChanged signal serves three properties: the path, its URL form and the
    // browse URL. One emission therefore makes QML read all three again, and a change of folder
    // that skipped it would leave all three stale.
    void setSaveDirectory(const QString& path);
    int imageQuality() const;
    void setImageQuality(int quality);
    QString captureStorageFormat() const;
    void setCaptureStorageFormat(const QString& format);
    int captureStorageQuality() const;
    void setCaptureStorageQuality(int quality);
    bool captureOriginalResolution() const;
    void setCaptureOriginalResolution(bool original);
    bool startWithSystem() const;
    void setStartWithSystem(bool start);
    bool showMenuBarIcon() const;
    void setShowMenuBarIcon(bool show);
    int undoStackLimit() const;
    void setUndoStackLimit(int limit);
    QString themeMode() const;
    void setThemeMode(const QString& mode);
    QString accentColor() const;
    void setAccentColor(const QString& color);
    double uiScale() const;
    void setUiScale(double scale);
    bool snapToEdges() const;
    void setSnapToEdges(bool snap);
    bool showInnerHighlight() const;
    void setShowInnerHighlight(bool show);
    QStringList favoriteColors() const;
    void setFavoriteColors(const QStringList& colors);
    QStringList colorHistory() const;
    void setColorHistory(const QStringList& colors);
    // The property has the enum's own type, so C++ callers cannot pass a bare integer here without
    // a cast.
    ReticleStyle reticleStyle() const;
    void setReticleStyle(ReticleStyle style);
    PreviewFolderCorner previewFolderCorner() const;
    void setPreviewFolderCorner(PreviewFolderCorner corner);
    DeleteBehavior deleteBehavior() const;
    void setDeleteBehavior(DeleteBehavior behavior);
    bool experimentalFeatures() const;
    void setExperimentalFeatures(bool enabled);
    bool analyticsEnabled() const;
    void setAnalyticsEnabled(bool enabled);
    double rollingWindowDuration() const;
    void setRollingWindowDuration(double seconds);
    bool onboardingDontShowAgain() const;
    void setOnboardingDontShowAgain(bool dontShow);
    QString onboardingReferralSource() const;
    void setOnboardingReferralSource(const QString& source);
    bool legalAccepted() const;
    void setLegalAccepted(bool accepted);
    bool autoCheckUpdates() const;
    void setAutoCheckUpdates(bool check);
    Q_INVOKABLE QString updateChannel() const;
    // QML can change the channel either by assigning to the updateChannel property or by calling
    // this method; both routes end in this setter.
    Q_INVOKABLE void setUpdateChannel(const QString& channel);
    bool exportTransparent() const;
    void setExportTransparent(bool transparent);
    bool autofitPrefer100() const;
    void setAutofitPrefer100(bool prefer);
    QString afterCaptureMode() const;
    void setAfterCaptureMode(const QString& mode);
    // A boolean property of its own, with its own signal, separate from afterCaptureMode even
    // though "copy" is also one of the mode strings.
    bool afterCaptureCopy() const;
    void setAfterCaptureCopy(bool copy);
    bool ocrRemoveLineBreaks() const;
    void setOcrRemoveLineBreaks(bool remove);
    bool codeHistoryEnabled() const;
    void setCodeHistoryEnabled(bool enabled);
    bool performanceMode() const;
    void setPerformanceMode(bool enabled);
    bool includeWindowShadows() const;
    void setIncludeWindowShadows(bool include);
    bool includeCaptureUi() const;
    void setIncludeCaptureUi(bool include);
    bool debugFakeUpdate() const;
    void setDebugFakeUpdate(bool fake);

    // A Q_PROPERTY reads through a member function here and QML cannot reach static C++ members,
    // so these small getters carry the constants across.
    int minCaptureDelaySeconds() const { return MinCaptureDelaySeconds; }
    int maxCaptureDelaySeconds() const { return MaxCaptureDelaySeconds; }
    double minRollingWindowDuration() const { return MinRollingWindowDuration; }
    double maxRollingWindowDuration() const { return MaxRollingWindowDuration; }
    // Read-only for QML, as its property has no WRITE part; a URL is written back through
    // setSaveDirectoryFromUrl.
    QUrl saveDirectoryUrl() const;
    QUrl saveDirectoryBrowseUrl() const;
    // The map is returned by value, so editing the result changes only the caller's copy. A new
    // hotkey has to go through setHotkey.
    QVariantMap hotkeys() const;
    // Declared CONSTANT, so QML may read the list once and never ask again. It must therefore stay
    // the same for the life of the object, as must the log level and the version text.
    QVariantList hotkeyDefinitions() const;
    QString logLevel() const;
    QString displayVersion() const;
    // Fixed to false, so user interface branches that depend on a prerelease build are not taken.
    bool isPrereleaseBuild() const { return false; }
    QString channelStable() const { return CHANNEL_STABLE; }
    QString channelBeta() const { return CHANNEL_BETA; }
    QString afterCapturePreview() const { return AFTER_CAPTURE_PREVIEW; }
    QString afterCaptureEdit() const { return AFTER_CAPTURE_EDIT; }
    // The QML name ends in Mode because afterCaptureCopy is already taken by the boolean property;
    // the two are easily mixed up in a binding.
    QString afterCaptureCopyMode() const { return AFTER_CAPTURE_COPY; }

    // A QML binding that only calls this function does not run again after a change, because a
    // call creates no property dependency. Reading the hotkeys property in the same binding adds
    // that dependency through hotkeysChanged.
    Q_INVOKABLE QString hotkey(const QString& id) const;
    Q_INVOKABLE QString hotkeyDefault(const QString& id) const;
    // Gives the caller no result. A screen that wants to warn the user beforehand can ask
    // isValidHotkey, hotkeyDuplicateLabel and knownHotkeyConflict first.
    Q_INVOKABLE void setHotkey(const QString& id, const QString& sequence);
    Q_INVOKABLE bool isValidHotkey(const QString& text) const;
    Q_INVOKABLE QString hotkeyDisplayShortcut(const QString& text) const;
    // The hotkey as a menu writes it, with the key caps' names ("Super+Shift+2").
    Q_INVOKABLE QString hotkeyShownText(const QString& text) const;
    // The hotkey's key names for that many key caps, as this desktop names the keys.
    Q_INVOKABLE QStringList hotkeyKeyCaps(const QString& text, int capCount) const;
    Q_INVOKABLE QString hotkeyDuplicateLabel(const QString& id, const QString& sequence) const;
    // A QVariantMap reaches QML as a plain JavaScript object, so its entries are read there as
    // ordinary properties.
    Q_INVOKABLE QVariantMap knownHotkeyConflict(const QString& sequence) const;
    Q_INVOKABLE QString knownConflictHint(const QString& sequence) const;

    Q_INVOKABLE QString getDefaultSaveDirectory() const;
    // Folder and file dialogs in QML deliver URLs while the stored setting is a path, hence this
    // entry point beside setSaveDirectory; the editor path has the same pair.
    Q_INVOKABLE void setSaveDirectoryFromUrl(const QUrl& url);
    Q_INVOKABLE void setOcrTextEditorPathFromUrl(const QUrl& url);
    Q_INVOKABLE void acceptLegal();
    Q_INVOKABLE void pinUpdateChannelToBuild();
    // Asking and recording are separate calls, so code that shows the changelog has to call
    // markChangelogSeen as well.
    Q_INVOKABLE bool hasUnseenChangelog() const;
    Q_INVOKABLE void markChangelogSeen();
    Q_INVOKABLE QStringList reticleStyleNames() const;
    Q_INVOKABLE bool isToastSuppressed(const QString& key) const;
    Q_INVOKABLE void suppressToast(const QString& key);
    Q_INVOKABLE void resetSuppressedToasts();
    Q_INVOKABLE void addToColorHistory(const QString& color);
    Q_INVOKABLE void toggleFavoriteColor(const QString& color);
    // As with any invokable call, a binding on this result needs to read favoriteColors too if it
    // is to follow later additions and removals.
    Q_INVOKABLE bool isFavoriteColor(const QString& color) const;
    Q_INVOKABLE void addFavoriteColor(const QString& color);
    Q_INVOKABLE void removeFavoriteColor(const QString& color);

signals:
    // Notifies for the whole hotkeys map and says nothing about which entry changed. The signal
    // below differs by one letter and carries the id and sequence, so a listener can update a
    // single hotkey.
    void hotkeysChanged();
    void hotkeyChanged(const QString& id, const QString& sequence);
    // The property signals take no arguments, so a listener calls the getter for the new value.
    // This shape is also what the ChangeSignal pointer type requires: a signal with parameters,
    // like hotkeyChanged, could not be handed to storeIfChanged.
    void captureDelaySecondsChanged();
    void showCursorOnCapturesChanged();
    void ocrTextEditorPathChanged();
    void ocrOpenEditorAfterCopyChanged();
    void saveDirectoryChanged();
    void imageQualityChanged();
    void captureStorageFormatChanged();
    void captureStorageQualityChanged();
    void captureOriginalResolutionChanged();
    void startWithSystemChanged();
    void showMenuBarIconChanged();
    void undoStackLimitChanged();
    void themeModeChanged();
    void accentColorChanged();
    void uiScaleChanged();
    void snapToEdgesChanged();
    void showInnerHighlightChanged();
    void favoriteColorsChanged();
    void colorHistoryChanged();
    void reticleStyleChanged();
    void previewFolderCornerChanged();
    void deleteBehaviorChanged();
    void experimentalFeaturesChanged();
    void analyticsEnabledChanged();
    void rollingWindowDurationChanged();
    void onboardingDontShowAgainChanged();
    void onboardingReferralSourceChanged();
    void legalAcceptedChanged();
    void autoCheckUpdatesChanged();
    void updateChannelChanged();
    void exportTransparentChanged();
    void autofitPrefer100Changed();
    void afterCaptureModeChanged();
    void afterCaptureCopyChanged();
    void ocrRemoveLineBreaksChanged();
    void codeHistoryEnabledChanged();
    void performanceModeChanged();
    void includeWindowShadowsChanged();
    void includeCaptureUiChanged();
    void debugFakeUpdateChanged();
    // No property names this as its NOTIFY signal, so it refreshes no binding by itself; code that
    // cares about a reset must connect to it explicitly.
    void settingsReset();

public slots:
    // Public slots can be called from QML as well as connected to signals, so neither of these
    // needs Q_INVOKABLE.
    void resetToDefaults();
    void saveSettings();

private:
    using ChangeSignal = void (SettingsManager::*)();

    // The fallback comes with each call rather than being registered once. Two readers of the same
    // key must pass the same one, or they will disagree for as long as the key is absent.
    bool boolValue(const QString& key, bool defaultValue) const;
    QString stringValue(const QString& key, const QString& defaultValue = {}) const;
    int intValue(const QString& key, int defaultValue) const;
    double doubleValue(const QString& key, double defaultValue) const;
    QStringList stringListValue(const QString& key) const;
    // Writes and signals only when the new value differs from the current one.
    template <typename T>
    bool storeIfChanged(const QString& key, const T& value, const T& current, ChangeSignal changed);

    // Starts as null and has to point to a store before the first stored preference is read or
    // written.
    QSettings* m_settings = nullptr;
    // Lives only in this object, so it is false again at every start of the program.
    bool m_debugFakeUpdate = false;
};
