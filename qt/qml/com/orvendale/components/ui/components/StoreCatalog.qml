import QtQuick
import com.orvendale.components

// The maker's store catalogue, fetched once from the store route: it publishes the entries of the maker's
// other products when the answer lists at least one entry of this application for its major version.
// Nothing waits for it: anything unusable ends in "error". The entries are handed on as they were parsed.
QtObject {
    id: catalog

    required property string url
    property string app: "kestrelio"
    property string appVersion: ""
    property string platform: ""
    property string source: ""
    property bool autoLoad: true
    property int timeoutMs: 10000
    readonly property string status: _status
    readonly property var otherProducts: _otherProducts
    readonly property int appMajor: Math.max(1, parseInt(appVersion.split(".")[0], 10) || 0)

    property string _status: "idle"
    property var _otherProducts: []
    property var _request: null

    // The object's own deadline: against an unroutable host the request itself may never finish.
    property Timer _deadline: Timer {
        interval: catalog.timeoutMs
        onTriggered: catalog._abandon()
    }

    function load(): void {
        if (_status === "busy")
            return
        if (url === "") {
            Logger.warn("StoreCatalog", "store unavailable: no address configured")
            _status = "error"
            return
        }
        _status = "busy"
        // qmllint disable unqualified
        const request = new XMLHttpRequest()
        // qmllint enable unqualified
        _request = request
        request.open("GET", url + "?app=" + encodeURIComponent(app) + "&version=" + encodeURIComponent(appVersion)
                     + "&platform=" + encodeURIComponent(platform) + "&source=" + encodeURIComponent(source))
        request.setRequestHeader("Accept", "application/json")
        request.onreadystatechange = () => catalog._answered(request)
        request.send()
        _deadline.restart()
    }

    function _isSet(value: var): bool {
        return value !== undefined && value !== null && value !== false && value !== 0 && value !== ""
               && !(typeof value === "number" && isNaN(value))
    }

    function _isOwnEntry(entry: var): bool {
        return _isSet(entry) && entry.app === app && _isSet(entry.id) && _isSet(entry.title)
               && (entry.majorVersion === undefined || entry.majorVersion === null || entry.majorVersion === appMajor)
    }

    function _isOtherProduct(entry: var): bool {
        return _isSet(entry) && _isSet(entry.app) && entry.app !== app && _isSet(entry.name)
               && (_isSet(entry.url) || _isSet(entry.links))
    }

    function _answered(request: var): void {
        if (request.readyState !== XMLHttpRequest.DONE || request !== _request)
            return
        _request = null
        _deadline.stop()
        let own = []
        let others = []
        if (request.status >= 200 && request.status <= 299) {
            try {
                const products = JSON.parse(request.responseText).products
                const entries = Array.isArray(products) ? products : []
                own = entries.filter(entry => _isOwnEntry(entry))
                others = entries.filter(entry => _isOtherProduct(entry))
            } catch (error) {
                own = []
                others = []
            }
        }
        if (own.length === 0) {
            Logger.warn("StoreCatalog", "store unavailable: HTTP " + request.status)
            _status = "error"
            return
        }
        _otherProducts = others
        _status = "ok"
    }

    function _abandon(): void {
        const request = _request
        if (!request)
            return
        _request = null
        request.abort()
        Logger.warn("StoreCatalog", "store unavailable: no answer in " + timeoutMs + " ms")
        _status = "error"
    }

    Component.onCompleted: {
        if (autoLoad)
            load()
    }
}
