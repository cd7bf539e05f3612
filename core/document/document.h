/*
 * Keeps the editable state around one capture as plain fields and offers it to QML as properties,
 * each changeable one tied to a signal that refreshes its bindings. Setters take new values in;
 * title and dimensions also have apply methods, so that a command on the undo stack can change
 * them without recording another step. Padding and artboard rectangle describe the same geometry
 * from two sides, and a suppress flag breaks the loop between them. Saving runs in stages: a path
 * is prepared, a thumbnail may be supplied, a worker writes, and finishWrite takes the outcome
 * back together with the content version and undo index that were written.
 */
#pragma once

#include "artboardrect.h"
#include "backgroundfill.h"
#include "capturemodel.h"
#include "compositionmodel.h"
#include "documentcommandstack.h"
#include "editortypes.h"
#include "shadow.h"
#include "storedfields.h"
#include "toggleoption.h"
#include "windowinfo.h"

#include <QCborMap>
#include <QColor>
#include <QImage>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QQuickItem>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

// Pointers and a shared_ptr are the only uses of these types here, so incomplete types are enough
// and whoever includes this header need not pull in their definitions.
class Annotation;
class AnnotationClipboardManager;
class AssetManager;
class DocumentSaveCache;
class ExportCache;

// The editable document built around one capture: its settings (title, canvas, artboard, padding,
// background, chrome, shadows, frame orientation), its save state, and the objects that hold its
// content. Owns the capture model it is given.
class Document : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Document is created on the native side when a capture is initiated")

    Q_CLASSINFO("title.displayName", "Title")
    Q_CLASSINFO("title.tooltip", "Document title")
    Q_CLASSINFO("title.icon", "")
    Q_CLASSINFO("title.uiOrder", "0")
    Q_CLASSINFO("title.group", "")
    Q_CLASSINFO("dimensions.displayName", "Dimensions")
    Q_CLASSINFO("dimensions.tooltip", "Canvas dimensions")
    Q_CLASSINFO("dimensions.icon", "")
    Q_CLASSINFO("dimensions.uiOrder", "0")
    Q_CLASSINFO("dimensions.group", "")
    Q_CLASSINFO("canvasWidth.displayName", "Width")
    Q_CLASSINFO("canvasWidth.tooltip", "Canvas width in pixels")
    Q_CLASSINFO("canvasWidth.icon", "")
    Q_CLASSINFO("canvasWidth.uiOrder", "0")
    Q_CLASSINFO("canvasWidth.group", "")
    Q_CLASSINFO("canvasHeight.displayName", "Height")
    Q_CLASSINFO("canvasHeight.tooltip", "Canvas height in pixels")
    Q_CLASSINFO("canvasHeight.icon", "")
    Q_CLASSINFO("canvasHeight.uiOrder", "0")
    Q_CLASSINFO("canvasHeight.group", "")
    Q_CLASSINFO("spotlightColor.displayName", "Color")
    Q_CLASSINFO("spotlightColor.tooltip", "Spotlight overlay color")
    Q_CLASSINFO("spotlightColor.icon", "icons/color.qml")
    Q_CLASSINFO("spotlightColor.uiOrder", "100")
    Q_CLASSINFO("spotlightColor.group", "spotlight")
    Q_CLASSINFO("backgroundColor.displayName", "Background")
    Q_CLASSINFO("backgroundColor.tooltip", "Document background color")
    Q_CLASSINFO("backgroundColor.icon", "icons/color.qml")
    Q_CLASSINFO("backgroundColor.uiOrder", "0")
    Q_CLASSINFO("backgroundColor.group", "")
    Q_CLASSINFO("artboardRect.displayName", "Size")
    Q_CLASSINFO("artboardRect.tooltip", "Artboard dimensions")
    Q_CLASSINFO("artboardRect.icon", "")
    Q_CLASSINFO("artboardRect.uiOrder", "1")
    Q_CLASSINFO("artboardRect.group", "artboard")
    Q_CLASSINFO("artboardRect.handler", "artboardRectEditRequested")
    Q_CLASSINFO("backgroundFill.displayName", "Background")
    Q_CLASSINFO("backgroundFill.tooltip", "Background fill type and settings")
    Q_CLASSINFO("backgroundFill.icon", "")
    Q_CLASSINFO("backgroundFill.uiOrder", "10")
    Q_CLASSINFO("backgroundFill.group", "artboard")
    Q_CLASSINFO("windowChrome.displayName", "Chrome")
    Q_CLASSINFO("windowChrome.tooltip", "Window title bar style")
    Q_CLASSINFO("windowChrome.icon", "")
    Q_CLASSINFO("windowChrome.uiOrder", "20")
    Q_CLASSINFO("windowChrome.group", "artboard")
    Q_CLASSINFO("paddingTop.displayName", "Top")
    Q_CLASSINFO("paddingTop.tooltip", "Top padding")
    Q_CLASSINFO("paddingTop.icon", "")
    Q_CLASSINFO("paddingTop.uiOrder", "0")
    Q_CLASSINFO("paddingTop.group", "")
    Q_CLASSINFO("paddingRight.displayName", "Right")
    Q_CLASSINFO("paddingRight.tooltip", "Right padding")
    Q_CLASSINFO("paddingRight.icon", "")
    Q_CLASSINFO("paddingRight.uiOrder", "0")
    Q_CLASSINFO("paddingRight.group", "")
    Q_CLASSINFO("paddingBottom.displayName", "Bottom")
    Q_CLASSINFO("paddingBottom.tooltip", "Bottom padding")
    Q_CLASSINFO("paddingBottom.icon", "")
    Q_CLASSINFO("paddingBottom.uiOrder", "0")
    Q_CLASSINFO("paddingBottom.group", "")
    Q_CLASSINFO("paddingLeft.displayName", "Left")
    Q_CLASSINFO("paddingLeft.tooltip", "Left padding")
    Q_CLASSINFO("paddingLeft.icon", "")
    Q_CLASSINFO("paddingLeft.uiOrder", "0")
    Q_CLASSINFO("paddingLeft.group", "")
    Q_CLASSINFO("frameRotation.displayName", "Frame Rotation")
    Q_CLASSINFO("frameRotation.tooltip", "Frame rotation in degrees (0/90/180/270)")
    Q_CLASSINFO("frameRotation.icon", "")
    Q_CLASSINFO("frameRotation.uiOrder", "0")
    Q_CLASSINFO("frameRotation.group", "")
    Q_CLASSINFO("frameFlipX.displayName", "Flip Horizontal")
    Q_CLASSINFO("frameFlipX.tooltip", "Flip frame horizontally")
    Q_CLASSINFO("frameFlipX.icon", "")
    Q_CLASSINFO("frameFlipX.uiOrder", "0")
    Q_CLASSINFO("frameFlipX.group", "")
    Q_CLASSINFO("frameFlipY.displayName", "Flip Vertical")
    Q_CLASSINFO("frameFlipY.tooltip", "Flip frame vertically")
    Q_CLASSINFO("frameFlipY.icon", "")
    Q_CLASSINFO("frameFlipY.uiOrder", "0")
    Q_CLASSINFO("frameFlipY.group", "")
    Q_CLASSINFO("shadowBlur.displayName", "Shadow Blur")
    Q_CLASSINFO("shadowBlur.tooltip", "Drop shadow blur radius")
    Q_CLASSINFO("shadowBlur.icon", "")
    Q_CLASSINFO("shadowBlur.uiOrder", "0")
    Q_CLASSINFO("shadowBlur.group", "")
    Q_CLASSINFO("shadowOffsetX.displayName", "Shadow Offset X")
    Q_CLASSINFO("shadowOffsetX.tooltip", "Drop shadow horizontal offset")
    Q_CLASSINFO("shadowOffsetX.icon", "")
    Q_CLASSINFO("shadowOffsetX.uiOrder", "0")
    Q_CLASSINFO("shadowOffsetX.group", "")
    Q_CLASSINFO("shadowOffsetY.displayName", "Shadow Offset Y")
    Q_CLASSINFO("shadowOffsetY.tooltip", "Drop shadow vertical offset")
    Q_CLASSINFO("shadowOffsetY.icon", "")
    Q_CLASSINFO("shadowOffsetY.uiOrder", "0")
    Q_CLASSINFO("shadowOffsetY.group", "")
    Q_CLASSINFO("shadowColor.displayName", "Shadow Color")
    Q_CLASSINFO("shadowColor.tooltip", "Drop shadow color")
    Q_CLASSINFO("shadowColor.icon", "")
    Q_CLASSINFO("shadowColor.uiOrder", "0")
    Q_CLASSINFO("shadowColor.group", "")
    Q_CLASSINFO("artboardShadow.displayName", "Shadow")
    Q_CLASSINFO("artboardShadow.tooltip", "Artboard drop shadow")
    Q_CLASSINFO("artboardShadow.icon", "icons/shadow.qml")
    Q_CLASSINFO("artboardShadow.uiOrder", "40")
    Q_CLASSINFO("artboardShadow.group", "artboard")
    Q_CLASSINFO("cornerRadius.displayName", "Corner Radius")
    Q_CLASSINFO("cornerRadius.tooltip", "Artboard corner radius in pixels")
    Q_CLASSINFO("cornerRadius.icon", "")
    Q_CLASSINFO("cornerRadius.uiOrder", "0")
    Q_CLASSINFO("cornerRadius.group", "")
    Q_CLASSINFO("backgroundCornerRadius.displayName", "Background Corner Radius")
    Q_CLASSINFO("backgroundCornerRadius.tooltip", "Outer artboard corner radius in pixels")
    Q_CLASSINFO("backgroundCornerRadius.icon", "")
    Q_CLASSINFO("backgroundCornerRadius.uiOrder", "0")
    Q_CLASSINFO("backgroundCornerRadius.group", "")

    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QDateTime modifiedAt READ modifiedAt NOTIFY modifiedAtChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // The title as windows and menus show it, cut to a length a user can read.
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY titleChanged STORED false FINAL)
    Q_PROPERTY(QSize dimensions READ dimensions WRITE setDimensions NOTIFY dimensionsChanged)
    Q_PROPERTY(int canvasWidth READ canvasWidth WRITE setCanvasWidth NOTIFY canvasWidthChanged)
    Q_PROPERTY(int canvasHeight READ canvasHeight WRITE setCanvasHeight NOTIFY canvasHeightChanged)
    Q_PROPERTY(CaptureModel* captureModel READ captureModel CONSTANT)
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(CompositionModel* compositionModel READ compositionModel CONSTANT)
    Q_PROPERTY(DocumentCommandStack* commandStack READ commandStack CONSTANT)
    Q_PROPERTY(AssetManager* assetManager READ assetManager CONSTANT FINAL)
    Q_PROPERTY(AnnotationClipboardManager* clipboardManager READ clipboardManager CONSTANT)
    Q_PROPERTY(bool isOcrCapture READ isOcrCapture WRITE setIsOcrCapture NOTIFY isOcrCaptureChanged STORED false
                   DESIGNABLE false)
    Q_PROPERTY(bool backgroundEnabled READ backgroundEnabled NOTIFY backgroundFillChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY isDirtyChanged)
    Q_PROPERTY(bool isSaved READ isSaved NOTIFY isSavedChanged)
    Q_PROPERTY(bool isWritingFile READ isWritingFile NOTIFY isWritingFileChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool isCapturingThumbnail READ isCapturingThumbnail NOTIFY isCapturingThumbnailChanged)
    Q_PROPERTY(bool isImportedImage READ isImportedImage NOTIFY isImportedImageChanged STORED false)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)
    Q_PROPERTY(QColor spotlightColor READ spotlightColor WRITE setSpotlightColor NOTIFY spotlightColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged
                   DESIGNABLE false)
    Q_PROPERTY(ArtboardRect artboardRect READ artboardRect WRITE setArtboardRect NOTIFY artboardRectChanged)
    Q_PROPERTY(BackgroundFill backgroundFill READ backgroundFill WRITE setBackgroundFill NOTIFY backgroundFillChanged)
    Q_PROPERTY(ToggleOption windowChrome READ windowChrome WRITE setWindowChrome NOTIFY windowChromeChanged)
    Q_PROPERTY(int paddingTop READ paddingTop WRITE setPaddingTop NOTIFY paddingTopChanged DESIGNABLE false)
    Q_PROPERTY(int paddingRight READ paddingRight WRITE setPaddingRight NOTIFY paddingRightChanged DESIGNABLE false)
    Q_PROPERTY(int paddingBottom READ paddingBottom WRITE setPaddingBottom NOTIFY paddingBottomChanged
                   DESIGNABLE false)
    Q_PROPERTY(int paddingLeft READ paddingLeft WRITE setPaddingLeft NOTIFY paddingLeftChanged DESIGNABLE false)
    Q_PROPERTY(int frameRotation READ frameRotation WRITE setFrameRotation NOTIFY frameRotationChanged
                   DESIGNABLE false)
    Q_PROPERTY(bool frameFlipX READ frameFlipX WRITE setFrameFlipX NOTIFY frameFlipXChanged DESIGNABLE false)
    Q_PROPERTY(bool frameFlipY READ frameFlipY WRITE setFrameFlipY NOTIFY frameFlipYChanged DESIGNABLE false)
    Q_PROPERTY(double shadowBlur READ shadowBlur WRITE setShadowBlur NOTIFY shadowBlurChanged DESIGNABLE false)
    Q_PROPERTY(double shadowOffsetX READ shadowOffsetX WRITE setShadowOffsetX NOTIFY shadowOffsetXChanged
                   DESIGNABLE false)
    Q_PROPERTY(double shadowOffsetY READ shadowOffsetY WRITE setShadowOffsetY NOTIFY shadowOffsetYChanged
                   DESIGNABLE false)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY shadowColorChanged DESIGNABLE false)
    Q_PROPERTY(Shadow artboardShadow READ artboardShadow WRITE setArtboardShadow NOTIFY artboardShadowChanged)
    Q_PROPERTY(int cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged DESIGNABLE false)
    Q_PROPERTY(int backgroundCornerRadius READ backgroundCornerRadius WRITE setBackgroundCornerRadius
                   NOTIFY backgroundCornerRadiusChanged DESIGNABLE false)
    Q_PROPERTY(bool isReadProtected READ isReadProtected NOTIFY loadDamageChanged STORED false FINAL)
    Q_PROPERTY(QStringList loadDamage READ loadDamage NOTIFY loadDamageChanged STORED false)
    // The same as the user reads it: one sentence a line, empty without damage.
    Q_PROPERTY(QString loadDamageText READ loadDamageText NOTIFY loadDamageChanged STORED false FINAL)

public:
    // The model is taken here and has no setter, so a document stays with one capture for life.
    // QML cannot call this, as the type is registered uncreatable.
    explicit Document(CaptureModel* captureModel, QObject* parent = nullptr);
    ~Document() override;

    QDateTime createdAt() const { return m_createdAt; }
    QDateTime modifiedAt() const { return m_modifiedAt; }
    QString title() const { return m_title; }
    QString displayTitle() const;
    // Held apart from canvasWidth and canvasHeight: reading one never consults the other, so code
    // that changes the size has to consider both sets of fields.
    QSize dimensions() const { return m_dimensions; }
    int canvasWidth() const { return m_canvasWidth; }
    int canvasHeight() const { return m_canvasHeight; }
    CaptureModel* captureModel() const { return m_captureModel; }
    // No field of this class holds the frame, so the getter has to ask for it elsewhere instead of
    // returning a member as its neighbours do.
    int currentFrame() const;
    CompositionModel* compositionModel() const { return m_compositionModel; }
    DocumentCommandStack* commandStack() const { return m_commandStack; }
    // Has neither a property nor Q_INVOKABLE, unlike the other helper objects, so it is reachable
    // from C++ and not from QML.
    ExportCache* exportCache() const { return m_exportCache; }
    AssetManager* assetManager() const { return m_assetManager; }
    AnnotationClipboardManager* clipboardManager() const { return m_clipboardManager; }
    // A negative fill type stands for no background: type -1 gives false, type 0 already gives
    // true. Since the answer derives from the fill, its property notifies through
    // backgroundFillChanged and there is no flag to keep in step.
    Q_INVOKABLE bool backgroundEnabled() const { return m_backgroundFill.type >= 0; }
    // Computed on each call, as no dirty flag is stored. A binding therefore refreshes only when
    // isDirtyChanged is emitted, which falls to whatever code changes the answer.
    bool isDirty() const;
    // A stored flag that starts false, separate from isDirty: a document can have been saved once
    // and hold newer edits.
    bool isSaved() const { return m_isSaved; }
    // Why the last save could not write its file ("The disk is full"); empty after a save that worked or
    // one that failed for another reason.
    QString saveFailureReason() const { return m_saveFailureReason; }
    // Reports the write flag alone. isSaving is a separate, computed answer with its own signal,
    // so the two must not be swapped in a binding.
    bool isWritingFile() const { return m_isWritingFile; }
    bool isSaving() const;
    bool isCapturingThumbnail() const { return m_isCapturingThumbnail; }
    bool isImportedImage() const { return m_isImportedImage; }
    // These four keep nothing in the document; the history belongs to the command stack. Offering
    // them here with their own signals lets QML bind to the document without reaching into the
    // stack.
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    QColor spotlightColor() const { return m_spotlightColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    // Returned by value, like the fill, chrome and shadow below. Editing the copy changes nothing
    // in the document until it is passed back through the matching setter, which is also where the
    // change signal belongs.
    ArtboardRect artboardRect() const { return m_artboardRect; }
    BackgroundFill backgroundFill() const { return m_backgroundFill; }
    ToggleOption windowChrome() const { return m_windowChrome; }
    int paddingTop() const { return m_paddingTop; }
    int paddingRight() const { return m_paddingRight; }
    int paddingBottom() const { return m_paddingBottom; }
    int paddingLeft() const { return m_paddingLeft; }
    int frameRotation() const { return m_frameRotation; }
    bool frameFlipX() const { return m_frameFlipX; }
    bool frameFlipY() const { return m_frameFlipY; }
    double shadowBlur() const { return m_shadowBlur; }
    double shadowOffsetX() const { return m_shadowOffsetX; }
    double shadowOffsetY() const { return m_shadowOffsetY; }
    QColor shadowColor() const { return m_shadowColor; }
    Shadow artboardShadow() const { return m_artboardShadow; }
    int cornerRadius() const { return m_cornerRadius; }
    int backgroundCornerRadius() const { return m_backgroundCornerRadius; }
    // Callable from QML but not a property, so a binding that calls it is not evaluated again when
    // setFilePath changes the path.
    Q_INVOKABLE QString filePath() const { return m_filePath; }

    // Recorded as undo steps through the command stack.
    void setTitle(const QString& title);
    void setDimensions(const QSize& dimensions);
    void setCurrentFrame(int frame);
    // What the title and dimensions commands apply and revert.
    void applyTitle(const QString& title);
    // A command has to call this and not setDimensions: the setter records an undo step, and
    // recording one while another is being undone or redone would corrupt the history.
    void applyDimensions(const QSize& dimensions);

    void setCanvasWidth(int width);
    void setCanvasHeight(int height);
    void setSpotlightColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setArtboardRect(const ArtboardRect& rect);
    // Also the way to switch backgroundEnabled, which has no setter of its own: a fill with a
    // negative type turns it off.
    void setBackgroundFill(const BackgroundFill& fill);
    void setWindowChrome(const ToggleOption& chrome);
    void setPaddingTop(int padding);
    void setPaddingRight(int padding);
    void setPaddingBottom(int padding);
    void setPaddingLeft(int padding);
    // The class info above names 0, 90, 180 and 270 as the values of this property, while the int
    // parameter admits any number.
    void setFrameRotation(int degrees);
    void setFrameFlipX(bool flip);
    void setFrameFlipY(bool flip);
    void setShadowBlur(double blur);
    void setShadowOffsetX(double offset);
    void setShadowOffsetY(double offset);
    void setShadowColor(const QColor& color);
    void setArtboardShadow(const Shadow& shadow);
    void setCornerRadius(int radius);
    void setBackgroundCornerRadius(int radius);

    void setFilePath(const QString& path);
    void setIsImportedImage(bool imported);
    void setIsOcrCapture(bool ocr);
    // Its property is marked STORED false, so code that honours that flag when writing properties
    // out leaves this one aside.
    bool isOcrCapture() const { return m_isOcrCapture; }
    // While set, the artboard neither follows the padding nor moves the selection or padding.
    void setSuppressArtboardSync(bool suppress) { m_suppressArtboardSync = suppress; }
    // The flag is a plain bool and not a count. If one suppressed operation calls another, the
    // inner one's false would end the suppression for the outer one too, so read the value first
    // and put it back afterwards.
    bool suppressArtboardSync() const { return m_suppressArtboardSync; }
    void markAsClean();
    // The times a loaded file recorded; an invalid time keeps the current one.
    void restoreTimestamps(const QDateTime& createdAt, const QDateTime& modifiedAt);
    // What the opened file's manifest and its document section held that this version does not write as they
    // stood: every save writes it back over its own.
    void keepStoredFields(const StoredFields& manifest, const StoredFields& section);
    // Returned by reference, as is the next one: no copy is made, but the reference must not
    // outlive the document, and it shows whatever a later keepStoredFields stores.
    const StoredFields& storedManifestFields() const { return m_storedManifestFields; }
    const StoredFields& storedSectionFields() const { return m_storedSectionFields; }

    // What the opened file held that could not be loaded, one user-facing line each. While there is any,
    // the document is read-protected: a save never replaces that file unless the user confirms it, and
    // a save under another name lifts the protection.
    QStringList loadDamage() const { return m_loadDamage; }
    QString loadDamageText() const;
    // Derived from the damage list, so the protection and its explanation cannot disagree: one
    // message means protected, an empty list means not. No separate flag needs clearing.
    bool isReadProtected() const { return !m_loadDamage.isEmpty(); }
    // An empty list lifts the read protection, since isReadProtected looks at nothing else. Three
    // properties depend on this list and share loadDamageChanged.
    void setLoadDamage(const QStringList& messages);
    // The user's consent to replace the damaged file, one of the two answers to
    // damagedFileProtected. The other is a new document at a path such as pathBeside gives.
    Q_INVOKABLE void confirmOverwriteDamagedFile();
    // A path in the file's folder that no file has: its name with the first free number after it.
    Q_INVOKABLE QString pathBeside() const;

    // Saving: the target path, the thumbnail the next save writes, and whether a closing editor may
    // let the first save finish without it.
    QString prepareSavePath(const QString& requested) const;
    // Replaces whatever picture was waiting; a null image is stored like any other and leaves no
    // picture. No signal is emitted, so QML that shows hasThumbnail must ask again.
    void setThumbnailImage(const QImage& image)
    {
        m_thumbnailImage = image;
        // Has to change together with the image. A mark left from an earlier picture would
        // otherwise describe this one, which the caller supplied.
        m_thumbnailFromFrame = false;
    }
    QImage thumbnailImage() const { return m_thumbnailImage; }
    // What this document's saves keep for the next; the documents of one run share one.
    std::shared_ptr<DocumentSaveCache> saveCache() const { return m_saveCache; }
    // Drops this document's hold on its previous cache. Being a shared_ptr, the new one lives
    // until the last document holding it lets go, whatever order they close in.
    void shareSaveCache(const std::shared_ptr<DocumentSaveCache>& cache) { m_saveCache = cache; }
    Q_INVOKABLE bool hasThumbnail() const;
    bool canContinueInitialSaveInBackground() const;
    // The capture still owes frames encoded as the settings ask, and a saved document takes them with a
    // save of its own once they come.
    bool awaitsFinalFrames() const;
    // Asynchronous, so a return from this call does not mean that a file exists; wait for the save
    // signals. Leaving out the path passes an empty string.
    Q_INVOKABLE void saveWithThumbnailAsync(QQuickItem* item, const QString& path = QString());
    // Takes the form in which QML file dialogs return a choice, so the caller need not turn a URL
    // into a local path itself.
    Q_INVOKABLE void saveWithThumbnailAsync(QQuickItem* item, const QUrl& url);

    // Dimensions and canvas size are separate fields, hence one update for each. Calling one does
    // not stand in for the other.
    void updateDimensionsFromCapture();
    void updateCanvasSizeFromCapture();
    Q_INVOKABLE void initializeArtboardFromCapture();
    // One direction of the geometry link, from padding to artboard. updatePaddingFromArtboard is
    // the other. Code that changes both sides at once should set the suppress flag first, or one
    // change can feed back into the other.
    void recomputeArtboardFromPadding();
    // Const and returning a plain QRect: it answers what the rectangle would be without storing it
    // in m_artboardRect.
    Q_INVOKABLE QRect computeArtboardRect() const;
    Q_INVOKABLE void updatePaddingFromArtboard(const QRect& artboard);
    // Groups are named in the class info above: "artboard" covers artboardRect (order 1),
    // backgroundFill (10), windowChrome (20) and artboardShadow (40), and "spotlight" covers
    // spotlightColor. A QVariantMap iterates by key, so display order must come from the uiOrder
    // values and not from the map.
    Q_INVOKABLE QVariantMap collectPropertiesByGroup(const QString& group) const;

    // Annotations enter and leave through these; none of them records an undo step.
    QString addAnnotation(const QString& type, const QMap<QString, QVariant>& properties);
    // Takes the annotation as well as the name because the wanted type belongs to that property of
    // that annotation; the same name may have another type elsewhere.
    QVariant convertValueToPropertyType(Annotation* annotation, const QString& propertyName,
                                        const QVariant& value) const;
    // To make a removal reversible, collect what restoreAnnotation needs (type, annotation data,
    // composition data) before calling this, because afterwards the id no longer leads to them.
    void removeAnnotation(const QString& annotationId);
    // Takes the id from the caller, where addAnnotation returns one. The annotation comes back
    // under its old id, so older undo steps that name it still find it.
    void restoreAnnotation(const QString& annotationId, const QString& type, const QCborMap& annotationData,
                           const QCborMap& compositionData);
    void updateModifiedTime();

    // A composite capture's desktop and windows (front to back, each with its image) become media
    // annotations: the desktop at the back, each window with rounded corners and a baked shadow where
    // it sat on the screen. The result is the document's clean starting state.
    void setupCompositeAnnotations(QImage desktop, QList<WindowInfo> windows, QList<QImage> windowImages,
                                   const QRect& screenGeometry, double devicePixelRatio);
    // The image with rounded corners inside a 90 pixel margin that holds its soft drop shadow.
    static QImage bakeShadow(const QImage& source);
    // Three of these make the shadow's blur: a box of 31 samples along rows, then along columns.
    static void boxBlurAlpha(QImage& image);

    // Treat the id as the lasting handle and look the pointer up when needed. Removing and
    // restoring an annotation rebuilds it from stored data, so a pointer kept across that may no
    // longer be its object.
    Annotation* getAnnotation(const QString& annotationId) const;
    QString getAnnotationType(const QString& annotationId) const;
    QVariant getAnnotationProperty(const QString& annotationId, const QString& propertyName) const;
    QStringList getAllAnnotationIds() const;
    QPointF getAnnotationControlPointPosition(const QString& annotationId, const QString& controlPointId) const;
    QRectF getAnnotationBounds(const QString& annotationId) const;
    QTransform getAnnotationTransform(const QString& annotationId) const;
    // Returns both axes through references and gives no sign of an unknown id, so set both
    // variables to a sensible value before the call.
    void getAnnotationFlip(const QString& annotationId, bool& flipX, bool& flipY) const;
    AnnotationComposition* getComposition(const QString& annotationId) const;
    // A set, so an asset shared by several annotations appears once: two images using the same
    // asset give one id.
    QSet<QString> getReferencedAssetIds() const;
    // The list that setAnnotationOrder takes back. Use this for stacking, as getAllAnnotationIds
    // makes no promise about order.
    QStringList getAnnotationOrder() const;

    void setAnnotationProperty(const QString& annotationId, const QString& propertyName, const QVariant& value);
    // Reverted, without touching the document, when the result would exceed the GPU safe size.
    void updateAnnotationControlPoint(const QString& annotationId, const QString& controlPointId,
                                      const QPointF& position);
    void updateAnnotationBounds(const QString& annotationId, const QRectF& bounds, EditorTypes::ResizeSource source);
    void setAnnotationTransform(const QString& annotationId, const QTransform& transform);
    // Writes both axes as absolute values, so repeating the call changes nothing further, unlike
    // the toggle below. To change one axis, read the other with getAnnotationFlip and pass it
    // back.
    void setAnnotationFlip(const QString& annotationId, bool flipX, bool flipY);
    // Mirrors the rotation too, about the centre of the local bounds.
    void toggleAnnotationFlip(const QString& annotationId, bool horizontal);
    // This and rotateAnnotation take a change and not a target, so a repeated call adds up. Use
    // setAnnotationTransform to put an annotation into a known state, for instance on undo.
    QTransform moveAnnotation(const QString& annotationId, const QPointF& delta);
    QTransform rotateAnnotation(const QString& annotationId, double degrees);
    void setAnnotationOrder(const QStringList& order);

signals:
    // Serves displayTitle as well as title, since the short form derives from the full one.
    void titleChanged();
    void dimensionsChanged();
    void canvasWidthChanged();
    void canvasHeightChanged();
    void spotlightColorChanged();
    void backgroundColorChanged();
    void artboardRectChanged();
    void backgroundFillChanged();
    void windowChromeChanged();
    void paddingTopChanged();
    void paddingRightChanged();
    void paddingBottomChanged();
    void paddingLeftChanged();
    void frameRotationChanged();
    void frameFlipXChanged();
    void frameFlipYChanged();
    void shadowBlurChanged();
    void shadowOffsetXChanged();
    void shadowOffsetYChanged();
    void shadowColorChanged();
    void artboardShadowChanged();
    void cornerRadiusChanged();
    void backgroundCornerRadiusChanged();
    // No property names this as its notifier. Bindings on canvasWidth and canvasHeight depend on
    // those two signals, so emitting this one alone would leave them stale.
    void canvasSizeChanged();
    void currentFrameChanged();
    void modifiedAtChanged();
    void isDirtyChanged();
    void isSavedChanged();
    void isWritingFileChanged();
    // isSaving has no field of its own, so this must be emitted wherever something it is computed
    // from changes its answer.
    void isSavingChanged();
    void isCapturingThumbnailChanged();
    void canUndoChanged();
    void canRedoChanged();
    void undoTextChanged();
    void redoTextChanged();
    void isImportedImageChanged();
    void isOcrCaptureChanged();
    void documentClosed();
    void documentSaveStarted(const QString& path);
    void documentSaveError(const QString& message, const QString& context);
    void documentSaved(const QString& path);
    void documentSaveCompleted(const QString& path);
    void saveAlreadyInProgress();
    void saveAsNeeded();
    // Notifies isReadProtected, loadDamage and loadDamageText together, because all three are read
    // from the same list.
    void loadDamageChanged();
    // A save would have replaced the read-protected file; nothing was written. The user chooses between a
    // new document beside it and replacing it.
    void damagedFileProtected(const QString& target);
    void documentExported(const QString& path, const QString& format);

public slots:
    // As public slots these can be called from QML without Q_INVOKABLE. The call returns nothing;
    // success and failure arrive through signals.
    void saveAsync(const QString& path = QString());
    void saveAsync(const QUrl& url);
    // Unlike saveAsync it hands its result straight back, so the caller can act on the bool
    // without waiting for a signal.
    bool exportTo(const QString& path, const QString& format);
    void undo();
    void redo();
    void clearHistory();

private:
    // Needs m_captureModel to be set first, and the next one m_commandStack: both pointers start
    // as nullptr, and QObject::connect makes no connection from a null sender.
    void connectCaptureModel();
    void connectCommandStack();
    void releaseAssetIfUnused(const QString& assetId);
    // One body for the four sides: the caller names the field and the signal to emit, for example
    // m_paddingTop with &Document::paddingTopChanged. The signals share one signature, so the
    // compiler will not notice a field paired with another side's signal.
    void setPadding(int& field, int value, void (Document::*changed)());
    void applyArtboardGeometry(const QRect& rect);
    void touch();
    void startWrite(const QString& requested);
    // What a save's worker hands back: a null failure is a save that succeeded; the reason says in words
    // why the file system refused the file, where it did.
    struct WriteOutcome
    {
        // Null and empty differ here. A default-constructed outcome is null and so means success,
        // which obliges a failing worker to set a string; a non-null empty string still counts as
        // a failure.
        QString failure;
        // May stay empty while failure is set, when the file system was not what refused. This is
        // the wording that saveFailureReason offers.
        QString reason;
    };
    // The version and undo index are those of the content that was written, passed in because the
    // document can change while the worker runs. If version 7 went to disk and the user has
    // reached 8, recording 8 would make the last edit look saved.
    void finishWrite(const WriteOutcome& outcome, const QString& target, int savedContentVersion, int savedUndoIndex);
    void onCaptureFramesFinalized();
    void onFinalEncodeFinished(bool replaced);
    void releaseSavedThumbnail();
    bool takesReplacedFrames() const;
    void onCaptureFinalizationPendingChanged();
    // The document's own source for a thumbnail, beside setThumbnailImage, where a caller supplies
    // one. m_thumbnailFromFrame tells the two apart.
    void takeCurrentFrameAsThumbnail();

    QString m_title = QStringLiteral("Untitled");
    // Starts equal to the canvas size below; the two update methods replace these placeholders
    // with the capture's real size.
    QSize m_dimensions{1920, 1080};
    int m_canvasWidth = 1920;
    int m_canvasHeight = 1080;
    // Black at alpha 178 of 255, about 70 percent opaque, so what lies under the overlay still
    // shows through.
    QColor m_spotlightColor{0, 0, 0, 178};
    QColor m_backgroundColor{QStringLiteral("#1c1c1c")};
    ArtboardRect m_artboardRect;
    BackgroundFill m_backgroundFill;
    ToggleOption m_windowChrome;
    // Equal on all sides by default, which adds 75 + 75 = 150 pixels along each axis.
    int m_paddingTop = 75;
    int m_paddingRight = 75;
    int m_paddingBottom = 75;
    int m_paddingLeft = 75;
    int m_frameRotation = 0;
    bool m_frameFlipX = false;
    bool m_frameFlipY = false;
    double m_shadowBlur = 20.0;
    double m_shadowOffsetX = 0.0;
    // Positive y points down in Qt, so the default shadow falls slightly below the artboard, with
    // no sideways shift.
    double m_shadowOffsetY = 4.0;
    // Black at alpha 51 of 255, exactly 20 percent.
    QColor m_shadowColor{0, 0, 0, 51};
    // A value of its own beside the four single shadow fields above. Its getter returns it as
    // stored, so changing one of those fields does not show here by itself.
    Shadow m_artboardShadow;
    int m_cornerRadius = 0;
    int m_backgroundCornerRadius = 0;
    QDateTime m_createdAt;
    QDateTime m_modifiedAt;
    bool m_isSaved = false;
    bool m_isWritingFile = false;
    bool m_isCapturingThumbnail = false;
    bool m_isImportedImage = false;
    bool m_suppressArtboardSync = false;
    bool m_isOcrCapture = false;
    QString m_filePath;
    QStringList m_loadDamage;
    // Manifest and document section are kept apart because each save has to write a field back
    // into the part it came from; merged, two fields with the same name would collide.
    StoredFields m_storedManifestFields;
    StoredFields m_storedSectionFields;
    QImage m_thumbnailImage;
    bool m_thumbnailFromFrame = false;
    // Separate from m_pendingSavePath because a save may be asked for without a path, so an empty
    // path cannot mean that nothing is waiting.
    bool m_hasPendingSave = false;
    // Frames replaced during a write may be missing from the file being written, so the event has
    // to be remembered until that write has finished.
    bool m_framesReplacedWhileWriting = false;
    // Holds one path, so at most one save can wait behind the running one.
    QString m_pendingSavePath;
    // With m_savedUndoIndex, the mark of what the file on disk contains. Set the two as a pair,
    // from the same moment.
    int m_savedContentVersion = 0;
    int m_savedUndoIndex = 0;
    QString m_saveFailureReason;
    std::shared_ptr<DocumentSaveCache> m_saveCache;
    // This and the pointers below are exposed as CONSTANT, except the export cache, which has no
    // property. QML reads such a property once and is never told of a change, so none may be
    // replaced after QML has seen the document.
    CaptureModel* m_captureModel = nullptr;
    CompositionModel* m_compositionModel = nullptr;
    DocumentCommandStack* m_commandStack = nullptr;
    ExportCache* m_exportCache = nullptr;
    AssetManager* m_assetManager = nullptr;
    AnnotationClipboardManager* m_clipboardManager = nullptr;
};
