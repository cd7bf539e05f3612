pragma Singleton
import QtQml
import QtQml.Models
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.platform
// By folder, not by module: importing its own module makes a singleton wait on every other one.
import "../state"
import "../utils"

// The tool options model: one row per option of the selected annotations, of the selected tool or of
// the artboard, built from the property metadata that the annotation types and the document publish.
// It keeps the last-used option values current and follows outside changes (undo, redo) field by
// field, so that the controls bound to a row keep their state. Edits themselves are not applied here.
QtObject {
    id: root

    readonly property string logCategory: "AnnotationToolManager"

    property var selectedProperties: null
    readonly property ListModel propertiesModel: ListModel {}
    property var propertyIndex: ({})
    property var currentSelection: null
    property var currentDocument: null
    property bool _initializing: false
    readonly property bool hasSelectedTool: EditorSession.tools.selectedToolType !== EditorTypes.Select
    readonly property int requiredPoints: selectedProperties && selectedProperties.requiredPoints !== undefined
        ? selectedProperties.requiredPoints : 0
    readonly property int cursor: selectedProperties && selectedProperties.cursor !== undefined
        ? selectedProperties.cursor : Qt.ArrowCursor
    property var factory: AnnotationFactory
    // Followed through undo, which can put a new object behind an unchanged id.
    readonly property var primaryAnnotation: _primaryLookup.annotation
    readonly property AnnotationLookup _primaryLookup: AnnotationLookup {
        compositionModel: root.currentDocument ? root.currentDocument.compositionModel : null
        annotationId: {
            const ids = root.currentSelection && root.currentSelection.selectedIds ? root.currentSelection.selectedIds
                                                                                   : []
            return ids.length > 0 ? ids[0] : ""
        }
    }
    // Live sync: the primary annotation's and the document's changes of the options in rows.
    readonly property PropertyChangeRelay _annotationNotifyConnections: PropertyChangeRelay {
        onPropertyChanged: root._queueAnnotationSync()
    }
    readonly property PropertyChangeRelay _docNotifyConnections: PropertyChangeRelay {
        onPropertyChanged: (name) => root.updateModelProperty(name)
    }
    // Its control reads the document itself and animates its parts; writing the row would disturb them.
    readonly property var _docNotifySkip: ({ "backgroundFill": true })
    property var hashCache: ({})

    signal globalLastUsedUpdateRequested(string propertyName, var value)

    // While the engine tears the singleton down its functions are gone, and nothing more is done.
    onCurrentSelectionChanged: {
        if (typeof _queueRefresh === "function")
            _queueRefresh()
    }
    onCurrentDocumentChanged: {
        if (typeof _queueRefresh !== "function")
            return
        _wireDocumentNotifySync()
        _queueRefresh()
    }
    onPrimaryAnnotationChanged: {
        if (typeof _queueAnnotationSync !== "function")
            return
        _wireAnnotationNotifySync()
        _queueAnnotationSync()
    }
    Component.onCompleted: updateSelectedPropertiesFromTool()

    // Both run once at the end of the event-loop pass, after the command or batch that queued them.
    function _queueRefresh() {
        if (_refreshTurn && !_refreshTurn.running)
            _refreshTurn.schedule(updateSelectedPropertiesFromTool)
    }

    function _queueAnnotationSync() {
        if (_annotationSyncTurn && !_annotationSyncTurn.running)
            _annotationSyncTurn.schedule(syncAnnotationProperties)
    }

    readonly property NextTurnCall _refreshTurn: NextTurnCall {}
    readonly property NextTurnCall _annotationSyncTurn: NextTurnCall {}

    // Value encodings in a row

    function _isSet(value: var): var {
        return value !== undefined && value !== null
    }

    // The row field of an option's kind and the value to store there, or null when the kind has none.
    function convertValueForUI(propType: string, value: var, propDef: var): var {
        return ToolOptionCodec.rowValue(propType, value)
    }

    // A row's value in the form the option has on an annotation.
    function convertValueFromUI(propType: var, item: var): var {
        switch (propType) {
        case PropertyTypes.colorType:
            return item.colorValue
        case PropertyTypes.boolType:
            return item.boolValue
        case PropertyTypes.stringType:
            return item.stringValue
        case PropertyTypes.toggleGroupType: {
            const indices = ToolOptionCodec.toggleIndices(item.stringValue || "")
            const options = item.def && item.def.options ? item.def.options : []
            return { indices: indices, options: options }
        }
        default:
            return item.numberValue
        }
    }

    // Last-used keys

    function simpleHash(str: string): string {
        return ToolOptionCodec.textHash(str)
    }

    function getPropertyHash(propertyName: string, propDef: var, defaultsGroup: var): string {
        if (!propDef)
            return propertyName
        const input = ToolOptionCodec.hashInput(propertyName, propDef, defaultsGroup || "")
        const known = hashCache[input]
        if (known !== undefined)
            return known
        const hash = simpleHash(input)
        hashCache[input] = hash
        return hash
    }

    function getGlobalLastUsedKey(propertyName: var, propDef: var, defaultsGroup: var): var {
        if (!propDef)
            return propertyName
        return propertyName + "#" + getPropertyHash(propertyName, propDef, defaultsGroup)
    }

    // A key counts when present, also with a null value; the bare name finds values stored without a definition.
    function getGlobalLastUsedValue(propertyName: var, propDef: var, globalLastUsed: var, defaultsGroup: var): var {
        if (!globalLastUsed)
            return undefined
        const has = key => Object.prototype.hasOwnProperty.call(globalLastUsed, key)
        if (propDef) {
            const key = getGlobalLastUsedKey(propertyName, propDef, defaultsGroup)
            if (has(key))
                return globalLastUsed[key]
        }
        return has(propertyName) ? globalLastUsed[propertyName] : undefined
    }

    // Rebuilding the rows

    function _clearModel() {
        propertiesModel.clear()
        propertyIndex = {}
    }

    function _metadataOf(type: var): var {
        if (!type)
            return null
        const metadata = factory.getProperties(type)
        return metadata && Object.keys(metadata).length > 0 ? metadata : null
    }

    function _clamped(value: var, def: var): var {
        if (def && def.type === PropertyTypes.numberType && _isSet(def.min) && _isSet(def.max) && _isSet(value))
            return Math.min(def.max, Math.max(def.min, value))
        return value
    }

    function _converted(type: var, value: var): var {
        if (value === undefined)
            return value
        const converted = convertValueForUI(type, value, undefined)
        return converted ? converted.displayValue : value
    }

    function _documentEntry(name: var, def: var): var {
        return {
            name: name,
            value: _converted(def.type, currentDocument[name]),
            def: def,
            uiOrder: _isSet(def.uiOrder) ? def.uiOrder : 999,
            isDocumentProperty: true
        }
    }

    function updateSelectedPropertiesFromTool() {
        const ids = currentSelection && currentSelection.selectedIds ? currentSelection.selectedIds : []
        if (ids.length > 0) {
            const metadata = _metadataOf(getAnnotationType(ids[0]))
            if (metadata)
                selectedProperties = metadata
            initializeSharedProperties(ids)
            return
        }
        const tool = EditorSession.tools.selectedToolType
        const type = EditorTypes.toolTypeToString(tool)
        if (type === "") {
            selectedProperties = null
            if (tool === EditorTypes.Artboard)
                initializeDocumentOnlyProperties("artboard")
            else
                _clearModel()
            return
        }
        selectedProperties = factory.getProperties(type)
        initializeProperties()
    }

    function reset() {
        selectedProperties = null
        _clearModel()
        hashCache = {}
        currentSelection = null
        currentDocument = null
    }

    // An annotation's own value first, then the last-used value, then the type's default.
    function initializeProperties(useAnnotationValues: var, annotationId: var): void {
        if (!selectedProperties || !selectedProperties.configurableProperties) {
            Logger.warn(logCategory, "No configurableProperties found, clearing model")
            _clearModel()
            return
        }
        _clearModel()
        const lastUsed = EditorSession.tools.lastUsedProperties || {}
        const defaultsGroup = selectedProperties.defaultsGroup || ""
        const definitions = selectedProperties.configurableProperties
        const model = currentDocument ? currentDocument.compositionModel : null
        const annotation = useAnnotationValues && _isSet(annotationId) && model
            ? model.getAnnotationObject(annotationId) : null

        const entries = []
        const groups = []
        for (const name of Object.keys(definitions).sort()) {
            const def = Object.assign({}, definitions[name])
            if (def.group && groups.indexOf(def.group) < 0)
                groups.push(def.group)
            let value = annotation ? annotation[name] : undefined
            if (value === undefined)
                value = getGlobalLastUsedValue(name, def, lastUsed, defaultsGroup)
            if (value === undefined)
                value = def["default"]
            entries.push({
                name: name,
                value: _converted(def.type, _clamped(value, def)),
                def: def,
                uiOrder: _isSet(def.uiOrder) ? def.uiOrder : 999,
                isDocumentProperty: false
            })
        }
        for (const group of groups) {
            const documentDefinitions = getDocumentProperties(group)
            for (const name of Object.keys(documentDefinitions).sort())
                entries.push(_documentEntry(name, documentDefinitions[name]))
        }
        populateModelFromPropsArray(entries)
    }

    function _row(entry: var): var {
        const def = entry.def || {}
        const type = def.type || ""
        const isNumber = type === PropertyTypes.numberType
        const row = {
            name: entry.name,
            type: type,
            numberValue: 0,
            colorValue: "",
            boolValue: false,
            stringValue: "",
            displayName: def.displayName || "",
            tooltip: def.tooltip || "",
            icon: def.icon || "",
            min: isNumber && _isSet(def.min) ? def.min : 0,
            max: isNumber && _isSet(def.max) ? def.max : 100,
            def: def,
            isDocumentProperty: entry.isDocumentProperty === true,
            isSettingsProperty: entry.isSettingsProperty === true
        }
        const converted = _isSet(entry.value) ? convertValueForUI(type, entry.value, def) : null
        if (converted) {
            row[converted.fieldName] = converted.displayValue
        } else if (_isSet(entry.value)) {
            const number = Number(entry.value)
            row.numberValue = isNaN(number) ? 0 : number
        }
        return row
    }

    function populateModelFromPropsArray(propsArray: var): void {
        const sorted = propsArray.map((entry, position) => ({ entry: entry, position: position }))
        sorted.sort((a, b) => (a.entry.uiOrder - b.entry.uiOrder) || (a.position - b.position))
        // Filled before the first append: a control created by an append looks its row up at once.
        const index = {}
        sorted.forEach((item, position) => { index[item.entry.name] = position })
        propertyIndex = index
        for (const item of sorted)
            propertiesModel.append(_row(item.entry))
    }

    // A rebuild creates controls whose bindings may change the document and lead back here.
    function initializeDocumentOnlyProperties(group: var): void {
        if (_initializing)
            return
        _initializing = true
        _clearModel()
        const definitions = getDocumentProperties(group)
        if (Object.keys(definitions).length === 0) {
            _initializing = false
            return
        }
        const entries = []
        for (const name of Object.keys(definitions).sort()) {
            if (_shouldShowDocumentProperty(name))
                entries.push(_documentEntry(name, definitions[name]))
        }
        if (group === "artboard") {
            entries.push({
                name: "snapToEdges",
                value: SettingsManager.snapToEdges,
                def: { type: PropertyTypes.boolType, displayName: "Snap", tooltip: "Snap to edges when dragging",
                       icon: "", uiOrder: 999 },
                uiOrder: 999,
                isDocumentProperty: false,
                isSettingsProperty: true
            })
        }
        populateModelFromPropsArray(entries)
        _initializing = false
    }

    // The artboard shadow is shown inside the background-fill control.
    function _shouldShowDocumentProperty(propName: var): var {
        return propName !== "artboardShadow"
    }

    function getRequiredPoints() {
        return requiredPoints
    }

    function getCursor() {
        return cursor
    }

    // What the panel shows, except that a last-used value always wins.
    function getDefaultProperties() {
        const lastUsed = EditorSession.tools.lastUsedProperties || {}
        const metadata = _metadataOf(EditorTypes.toolTypeToString(EditorSession.tools.selectedToolType))
        const definitions = metadata && metadata.configurableProperties ? metadata.configurableProperties : {}
        const defaultsGroup = metadata && metadata.defaultsGroup ? metadata.defaultsGroup : ""
        const result = {}
        for (let i = 0; i < propertiesModel.count; ++i) {
            const row = propertiesModel.get(i)
            const def = definitions[row.name] !== undefined ? definitions[row.name] : row.def
            const lastValue = getGlobalLastUsedValue(row.name, def, lastUsed, defaultsGroup)
            result[row.name] = lastValue !== undefined ? _clamped(lastValue, def) : convertValueFromUI(row.type, row)
        }
        for (const name of Object.keys(definitions)) {
            if (result[name] !== undefined)
                continue
            const lastValue = getGlobalLastUsedValue(name, definitions[name], lastUsed, defaultsGroup)
            if (lastValue !== undefined)
                result[name] = _clamped(lastValue, definitions[name])
        }
        return result
    }

    function getAvailableTools() {
        return factory.getRegisteredTypes()
    }

    function getDocumentProperties(group: var): var {
        return currentDocument ? currentDocument.collectPropertiesByGroup(group) : {}
    }

    function getToolIcon(type: var): var {
        const metadata = _metadataOf(type)
        return metadata && metadata.icon ? "qrc:/qt/qml/com/orvendale/components/" + metadata.icon : ""
    }

    function getToolTooltip(type: var): var {
        const metadata = _metadataOf(type)
        return metadata && metadata.tooltip ? metadata.tooltip : ""
    }

    function getAnnotationType(annotationId: var): var {
        const model = currentDocument ? currentDocument.compositionModel : null
        const annotation = model ? model.getAnnotationObject(annotationId) : null
        return annotation ? annotation.type : null
    }

    function getSelectedTypesInfo() {
        const ids = EditorSession.selection.selectedIds || []
        if (ids.length === 0)
            return { isMixed: false, singleType: null, icon: null }
        const types = []
        for (const id of ids) {
            const type = getAnnotationType(id)
            if (type && types.indexOf(type) < 0)
                types.push(type)
        }
        if (types.length === 1)
            return { isMixed: false, singleType: types[0], icon: getToolIcon(types[0]) }
        return { isMixed: true, singleType: null, icon: null }
    }

    // The first annotation's definitions, less every one that another annotation lacks or has with another kind.
    function getSharedProperties(annotationIds: var): var {
        if (!annotationIds || annotationIds.length === 0)
            return null
        const first = _metadataOf(getAnnotationType(annotationIds[0]))
        if (!first || !first.configurableProperties)
            return null
        const shared = Object.assign({}, first.configurableProperties)
        for (let i = 1; i < annotationIds.length; ++i) {
            const other = _metadataOf(getAnnotationType(annotationIds[i]))
            if (!other || !other.configurableProperties)
                return null
            const definitions = other.configurableProperties
            for (const name of Object.keys(shared)) {
                if (!definitions[name] || definitions[name].type !== shared[name].type)
                    delete shared[name]
            }
        }
        return Object.keys(shared).length > 0 ? shared : null
    }

    function initializeSharedProperties(annotationIds: var): void {
        const shared = getSharedProperties(annotationIds)
        if (!shared) {
            Logger.warn(logCategory, "No shared properties found, clearing model")
            _clearModel()
            return
        }
        // Later rebuilds and the defaults of new annotations see the whole set again.
        const full = selectedProperties ? selectedProperties.configurableProperties : undefined
        if (selectedProperties)
            selectedProperties.configurableProperties = shared
        try {
            initializeProperties(true, annotationIds[0])
        } finally {
            if (selectedProperties)
                selectedProperties.configurableProperties = full
        }
    }

    // Live sync without rebuilding

    function _rowAt(propertyName: var): var {
        const position = propertyIndex[propertyName]
        return position === undefined || position >= propertiesModel.count ? -1 : position
    }

    function _setFieldIfDifferent(position: var, fieldName: var, value: var): void {
        if (propertiesModel.get(position)[fieldName] !== value)
            propertiesModel.setProperty(position, fieldName, value)
    }

    function syncAnnotationProperties() {
        const annotation = primaryAnnotation
        if (!annotation)
            return
        for (let i = 0; i < propertiesModel.count; ++i) {
            const row = propertiesModel.get(i)
            if (row.isDocumentProperty || row.isSettingsProperty)
                continue
            const value = annotation[row.name]
            if (value === undefined)
                continue
            const converted = convertValueForUI(row.type, value, row.def)
            if (converted)
                _setFieldIfDifferent(i, converted.fieldName, converted.displayValue)
        }
    }

    function updateModelProperty(propertyName: var): void {
        const position = _rowAt(propertyName)
        if (!currentDocument || position < 0)
            return
        const row = propertiesModel.get(position)
        if (!row.isDocumentProperty)
            return
        const converted = convertValueForUI(row.type, currentDocument[propertyName], row.def)
        if (converted)
            _setFieldIfDifferent(position, converted.fieldName, converted.displayValue)
    }

    // The names of the rows that pass the filter, in row order.
    function _rowNames(accepted: var): var {
        const names = []
        for (let i = 0; i < propertiesModel.count; ++i) {
            const row = propertiesModel.get(i)
            if (accepted(row))
                names.push(row.name)
        }
        return names
    }

    function _wireAnnotationNotifySync() {
        _annotationNotifyConnections.target = primaryAnnotation
        _annotationNotifyConnections.propertyNames = _rowNames(row => !row.isDocumentProperty
                                                               && !row.isSettingsProperty)
    }

    function _wireDocumentNotifySync() {
        _docNotifyConnections.target = currentDocument
        _docNotifyConnections.propertyNames = _rowNames(row => row.isDocumentProperty && !_docNotifySkip[row.name])
    }

    // Events that write last-used values

    function _emitLastUsed(annotation: var, names: var, definitions: var, defaultsGroup: var): void {
        for (const name of names) {
            const value = annotation[name]
            if (value !== undefined && definitions[name])
                globalLastUsedUpdateRequested(getGlobalLastUsedKey(name, definitions[name], defaultsGroup), value)
        }
    }

    // Selecting an annotation makes all its option values the last-used values of its defaults group.
    function _onSelectedIdsChanged() {
        const ids = currentSelection && currentSelection.selectedIds ? currentSelection.selectedIds : []
        if (ids.length === 0) {
            if (hasSelectedTool)
                initializeProperties()
            else
                _clearModel()
            return
        }
        const metadata = _metadataOf(getAnnotationType(ids[0]))
        if (metadata)
            selectedProperties = metadata
        initializeSharedProperties(ids)
        const model = currentDocument ? currentDocument.compositionModel : null
        const annotation = model ? model.getAnnotationObject(ids[0]) : null
        if (annotation && metadata && metadata.configurableProperties) {
            const definitions = metadata.configurableProperties
            _emitLastUsed(annotation, Object.keys(definitions), definitions, metadata.defaultsGroup || "")
        }
    }

    function _onToolPropertyDefaultRequested(propertyName: var, value: var): void {
        let definition = undefined
        const position = _rowAt(propertyName)
        if (position >= 0 && selectedProperties && selectedProperties.configurableProperties) {
            const row = propertiesModel.get(position)
            definition = row.def
            const converted = convertValueForUI(row.type, value, definition)
            if (converted)
                _setFieldIfDifferent(position, converted.fieldName, converted.displayValue)
        }
        const defaultsGroup = selectedProperties && selectedProperties.defaultsGroup ? selectedProperties.defaultsGroup : ""
        globalLastUsedUpdateRequested(getGlobalLastUsedKey(propertyName, definition, defaultsGroup), value)
    }

    // A resize by the bounding box changes options of some types (a counter's size); a move changes none.
    function _onDragSessionEnded(dragMode: var, targetId: var): void {
        const ids = currentSelection && currentSelection.selectedIds ? currentSelection.selectedIds : []
        if (dragMode !== EditorTypes.BoundingBoxHandle || !targetId || ids.indexOf(targetId) < 0)
            return
        initializeSharedProperties(ids)
        const model = currentDocument ? currentDocument.compositionModel : null
        const annotation = model ? model.getAnnotationObject(targetId) : null
        const metadata = annotation ? _metadataOf(annotation.type) : null
        if (!metadata || !metadata.configurableProperties)
            return
        const names = Array.from(annotation.spec().boundsChangedProperties || [])
        _emitLastUsed(annotation, names, metadata.configurableProperties, metadata.defaultsGroup || "")
    }

    readonly property Connections toolsListener: Connections {
        target: EditorSession.tools

        function onSelectedToolTypeChanged() { root.updateSelectedPropertiesFromTool() }
    }

    readonly property Connections selectionListener: Connections {
        target: root.currentSelection
        ignoreUnknownSignals: true

        function onSelectedIdsChanged() { root._onSelectedIdsChanged() }
    }

    readonly property Connections busListener: Connections {
        target: EditorEvents

        function onToolPropertyDefaultRequested(propertyName: var, value: var): void {
            root._onToolPropertyDefaultRequested(propertyName, value)
        }
        function onDragSessionEnded(dragMode: var, targetId: var): void { root._onDragSessionEnded(dragMode, targetId) }
    }

    readonly property Connections modelListener: Connections {
        target: root.propertiesModel

        function onCountChanged() {
            root._wireDocumentNotifySync()
            root._wireAnnotationNotifySync()
        }
    }
}
