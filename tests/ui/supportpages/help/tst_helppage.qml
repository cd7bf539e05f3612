import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The Help page against the real diagnostics: each action opens its address and records its own kind, the
// posts leave the full report on the X11 clipboard, the feedback addresses follow the settings from one
// visit to the next, and "Copied" lasts 1500 ms from each click.
Item {
    id: host
    width: 820
    height: 480

    Component {
        id: pageComponent
        HelpTab {
            anchors.fill: parent
        }
    }

    UiTestCase {
        id: testCase
        name: "HelpPage"
        when: windowShown

        property Item page: null

        function control(name) {
            const found = findChild(page, name)
            verify(found !== null, "no item " + name)
            return found
        }

        function activate(name) {
            const target = control(name)
            if (target instanceof Hyperlink)
                mouseClick(findChild(target, "hyperlinkGlyph"))
            else
                mouseClick(target)
        }

        function supportEvents() {
            return analytics.events.filter(event => event.name === "support_link_opened")
        }

        function init() {
            SettingsManager.updateChannel = SettingsManager.channelStable
            page = createTemporaryObject(pageComponent, host)
            verify(page !== null)
            waitForRendering(page)
            analytics.clear()
            fixture.takeOpened()
            fixture.clearClipboard()
        }

        function cleanup() {
            fixture.releaseAnimationClock()
        }

        // opens: the one address handed to the desktop, or none; prefix: when only its start is fixed.
        function test_eachActionOpensAndRecordsItsKind_data() {
            return [
                { tag: "report a bug", name: "reportBugButton", kind: "report_bug", opens: () => page.bugReportUrl },
                { tag: "request a feature", name: "requestFeatureButton", kind: "request_feature",
                  opens: () => page.featureRequestUrl },
                { tag: "copy diagnostics", name: "copyDiagnosticsButton", kind: "copy_diagnostics" },
                { tag: "e-mail", name: "supportEmailLink", kind: "email_support",
                  opens: () => "mailto:" + AppUrls.supportEmail },
                { tag: "documentation", name: "docsLink", kind: "docs", opens: () => diagnosticsService.docsUrl,
                  prefix: true },
                { tag: "roadmap", name: "roadmapLink", kind: "roadmap", opens: () => diagnosticsService.roadmapUrl,
                  prefix: true }
            ]
        }

        function test_eachActionOpensAndRecordsItsKind(data) {
            activate(data.name)
            const events = supportEvents()
            compare(events.length, 1)
            compare(events[0].properties, { value: data.kind })
            const opened = fixture.takeOpened()
            if (data.opens === undefined) {
                compare(opened, [])
            } else if (data.prefix) {
                compare(opened.length, 1)
                verify(opened[0].startsWith(data.opens()), opened[0])
            } else {
                compare(opened, [data.opens()])
            }
        }

        function test_documentationIsTaggedWithItsSource() {
            activate("docsLink")
            verify(fixture.takeOpened()[0].includes("utm_campaign=settings_docs"))
        }

        function test_postsLeaveTheReportOnTheClipboard_data() {
            return [
                { tag: "bug", name: "reportBugButton", url: "bugReportUrl" },
                { tag: "feature", name: "requestFeatureButton", url: "featureRequestUrl" }
            ]
        }

        function test_postsLeaveTheReportOnTheClipboard(data) {
            verify(page[data.url].includes("createPost=true"), page[data.url])
            activate(data.name)
            compare(fixture.clipboardText(), fixture.report())
            const opened = fixture.takeOpened()
            compare(opened, [page[data.url]])
            verify(!opened[0].includes("utm_"), "posts are not tagged")
        }

        function test_addressesAreReadOnEachVisit() {
            const firstBug = page.bugReportUrl
            const firstFeature = page.featureRequestUrl
            verify(firstBug.includes("stable"), firstBug)
            page.visible = false
            SettingsManager.updateChannel = SettingsManager.channelBeta
            compare(page.bugReportUrl, firstBug, "a hidden page reads nothing")
            page.visible = true
            verify(page.bugReportUrl !== firstBug)
            verify(page.bugReportUrl.includes("beta"), page.bugReportUrl)
            verify(page.featureRequestUrl !== firstFeature)
        }

        function test_copiedLastsFromEachClick() {
            fixture.holdAnimationClock()
            const button = control("copyDiagnosticsButton")
            const icon = findChild(button, "textButtonIcon")
            activate("copyDiagnosticsButton")
            compare(button.text, "Copied")
            verify(icon.source.endsWith("/check.qml"))
            compare(fixture.clipboardText(), fixture.report())

            fixture.stepAnimationClock(1000)
            fixture.clearClipboard()
            activate("copyDiagnosticsButton")
            compare(fixture.clipboardText(), fixture.report(), "a second click copies again")
            fixture.stepAnimationClock(1000)
            compare(button.text, "Copied", "the second click starts the 1500 ms again")
            fixture.stepAnimationClock(600)
            compare(button.text, "Copy Diagnostics")
            verify(icon.source.endsWith("/copy.qml"))
        }
    }
}
