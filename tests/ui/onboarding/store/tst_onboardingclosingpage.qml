import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The closing page against the loopback sign-up endpoint: the address test, the form post, the states
// it shows, its own deadline, the social links, and nothing sent without an endpoint.
Item {
    id: root

    width: 600
    height: 700

    Item {
        id: column

        width: 560
        height: 640
    }

    Component {
        id: pageComponent

        OnboardingClosingPage {
            step: 5
            current: 5
            signupUrl: probe.address() + "/api/newsletter/signup"
            signupSource: "kestrelio_onboarding"
            socialLinks: [
                { name: "X", icon: "social_x", url: "https://x.example/orvendale" },
                { name: "Instagram", icon: "social_instagram", url: "https://instagram.example/orvendale" },
                { name: "Threads", icon: "social_threads", url: "https://threads.example/@orvendale" },
                { name: "LinkedIn", icon: "social_linkedin", url: "https://linkedin.example/company/orvendale" },
                { name: "Facebook", icon: "social_facebook", url: "https://facebook.example/orvendale" }
            ]
        }
    }

    UiTestCase {
        name: "OnboardingClosingPage"
        when: windowShown

        function initTestCase(): void {
            probe.startLog()
        }

        function init(): void {
            probe.clearLog()
            probe.reply(202, "{}")
            probe.takeOpenedUrls()
        }

        function makePage(properties: var): var {
            const page = createTemporaryObject(pageComponent, column, properties || {})
            verify(page !== null)
            tryVerify(() => page.visible)
            waitForRendering(page)
            return page
        }

        function named(item: var, name: string): var {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = named(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function typeAddress(page: var, text: string): void {
            const field = named(page, "emailField")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
        }

        function test_heading(): void {
            compare(named(makePage(), "closingHeading").text, "Stay in the loop")
        }

        function test_addressTest_data(): var {
            return [
                { tag: "spaces around", text: " a@b.co ", passes: true, sent: "a%40b.co" },
                { tag: "one-letter end", text: "a@b.c", passes: true, sent: "a%40b.c" },
                { tag: "several dots", text: "a@b.c.d", passes: true, sent: "a%40b.c.d" },
                { tag: "two @", text: "a@@b.co", passes: false },
                { tag: "space inside", text: "a b@c.d", passes: false },
                { tag: "no dot", text: "a@bco", passes: false },
                { tag: "leading dot", text: "a@.bco", passes: false },
                { tag: "trailing dot", text: "a@bco.", passes: false }
            ]
        }

        function test_addressTest(data: var): void {
            const page = makePage()
            typeAddress(page, data.text)
            compare(page.emailLooksValid, data.passes)
            compare(named(page, "subscribeButton").enabled, data.passes)
            keyClick(Qt.Key_Return)
            if (data.passes) {
                tryVerify(() => page.signupState === "ok", 5000, "sent")
                compare(probe.requests().map(request => request.body),
                        ["email=" + data.sent + "&source=kestrelio_onboarding&newsletter-confirm="])
            } else {
                wait(50)
                compare(page.signupState, "idle")
                compare(probe.requests(), [])
            }
        }

        function test_acceptedSignup(): void {
            const page = makePage()
            typeAddress(page, "a+b@x.io")
            mouseClick(named(page, "subscribeButton"))
            compare(page.signupState, "busy")
            tryVerify(() => page.signupState === "ok", 5000, "answered")
            const requests = probe.requests()
            compare(requests.length, 1)
            compare(requests[0].method, "POST")
            compare(requests[0].target, "/api/newsletter/signup")
            // The engine's request names the form's character set after the type.
            verify(requests[0].contentType.startsWith("application/x-www-form-urlencoded"), requests[0].contentType)
            compare(requests[0].accept, "application/json")
            compare(requests[0].body, "email=a%2Bb%40x.io&source=kestrelio_onboarding&newsletter-confirm=")
            const status = named(page, "signupStatus")
            compare(status.text, "Check your email. We've sent you a link to confirm your address.")
            compare(status.color, "#10b981")
            verify(!named(page, "signupForm").visible)
            mouseClick(named(page, "addAnotherEmail"))
            compare(page.signupState, "idle")
            compare(named(page, "emailField").text, "")
            verify(named(page, "signupForm").visible)
            verify(!status.visible)
        }

        function test_failedSignupAndRetry(): void {
            probe.reply(500, "{}")
            const page = makePage()
            typeAddress(page, "a@b.co")
            mouseClick(named(page, "subscribeButton"))
            tryVerify(() => page.signupState === "error", 5000, "answered")
            const status = named(page, "signupStatus")
            compare(status.text, "Something went wrong. Please try again or contact us.")
            compare(status.color, "#dc2626")
            compare(probe.logLines("Onboarding"), ["[WARN] [Onboarding] newsletter signup failed: HTTP 500"])
            compare(named(page, "emailField").text, "a@b.co")
            // Subscribe again without an edit sends again.
            mouseClick(named(page, "subscribeButton"))
            tryVerify(() => probe.requests().length === 2, 5000, "sent again")
            tryVerify(() => page.signupState === "error", 5000, "answered again")
            // An edit returns to idle.
            named(page, "emailField").forceActiveFocus()
            keyClick("m")
            compare(page.signupState, "idle")
            verify(!status.visible)
        }

        function test_secondSubmitWhileBusy(): void {
            probe.reply(202, "{}", 300)
            const page = makePage()
            typeAddress(page, "a@b.co")
            page.submit()
            page.submit()
            keyClick(Qt.Key_Return)
            verify(!named(page, "subscribeButton").enabled)
            compare(named(page, "subscribeButton").text, "Sending…")
            tryVerify(() => page.signupState === "ok", 5000, "answered")
            compare(probe.requests().length, 1)
        }

        function test_deadline(): void {
            probe.reply(202, "{}", 0, 100000)
            const page = makePage({ signupTimeoutMs: 200 })
            typeAddress(page, "a@b.co")
            page.submit()
            tryVerify(() => page.signupState === "error", 5000, "given up")
            compare(probe.logLines("Onboarding"), ["[WARN] [Onboarding] newsletter signup failed: HTTP 0"])
            compare(page.signupTimeoutMs, 200)
            compare(makePage().signupTimeoutMs, 10000)
        }

        function test_noEndpointSendsNothing(): void {
            const before = probe.engineRequests()
            const page = makePage({ signupUrl: "" })
            typeAddress(page, "a@b.co")
            page.submit()
            compare(page.signupState, "error")
            verify(named(page, "signupStatus").visible)
            wait(50)
            compare(probe.engineRequests(), before)
        }

        function test_socialRow(): void {
            const page = makePage()
            const names = ["X", "Instagram", "Threads", "LinkedIn", "Facebook"]
            const row = named(page, "socialRow")
            compare(Array.from(row.children).filter(child => child.objectName.startsWith("social_")).map(child => child.objectName),
                    names.map(name => "social_" + name))
            for (const entry of page.socialLinks) {
                mouseClick(named(row, "social_" + entry.name))
                compare(probe.takeOpenedUrls(), [entry.url])
            }
        }

        function test_withoutCatalogNoOtherProducts(): void {
            verify(!named(makePage(), "otherProducts").visible)
        }
    }
}
