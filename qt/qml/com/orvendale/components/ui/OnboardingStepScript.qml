import QtQuick

// The onboarding's step script: for each section after the legal step its title, the machine the desk
// monitor plays and the robot's lines, each with its face, its clip and the monitor's view-model values;
// and what the monitor shows at each line.
QtObject {
    id: script

    // The address of the questions page; empty when the build has none.
    required property string faqUrl
    // What the build offers, which the closing section's invitations name.
    required property bool withOtherProducts
    required property bool withSignup
    required property bool withSocial

    readonly property int lastMonitorStep: lastMonitorStepOf(sections)
    readonly property var sections: [
        {
            title: qsTr("Shortcuts"),
            monitor: "shortcuts",
            lines: [
                { face: "delighted", clip: "Dancing",
                  text: qsTr("Thank you for using Kestrelio! To use Kestrelio, press the shortcut combo or select it from the system tray.") },
                { face: "neutral happy", clip: "ThumbsUp",
                  text: qsTr("Configure your capture shortcuts and we'll move to the next step.") }
            ]
        },
        {
            title: qsTr("Capture History"),
            monitor: "capture_history",
            lines: [
                { face: "neutral happy", clip: "Explaining",
                  text: qsTr("Kestrelio gives you a folder of screenshot previews. We also render thumbnails in your file manager for easy management.") },
                { face: "delighted", clip: "Pointing",
                  text: qsTr("Drag and drop screenshots directly into your favorite apps, or copy, save, and native OS share as well!") },
                { face: "neutral happy", clip: "ThumbsUp", text: qsTr("Configure your save directory now.") }
            ]
        },
        {
            title: qsTr("Screenshots"),
            monitor: "screenshots",
            lines: [
                { face: "surprised", clip: "Pointing",
                  text: script.faqUrl !== ""
                      ? qsTr("Kestrelio saves a burst of frames during region capture. Watch the animation to see how it works. Learn more: <a href=\"%1\">FAQ</a>.").arg(script.faqUrl)
                      : qsTr("Kestrelio saves a burst of frames during region capture. Watch the animation to see how it works.") },
                { face: "happy", clip: "Explaining",
                  text: qsTr("We also allow you to adjust the bounds of your capture area after you take it! No more retaking screenshots because you were off by a pixel or two.") },
                { face: "neutral happy",
                  text: qsTr("Configure what action to take after you take a screenshot, the length of time to capture stored frames per screenshot, and your reticle style as well!") }
            ]
        },
        {
            title: qsTr("The Editor"),
            monitor: "editor",
            lines: [
                { face: "delighted", clip: "Explaining", vm: { editorStep: 0 },
                  text: qsTr("Kestrelio's editor has infinite canvas with pan, zoom, multi-select, multi-edit, rotate, scale, right-click context menus, undo/redo, layer ordering, and on-canvas controls!") },
                { face: "happy", clip: "Pointing", vm: { editorStep: 1 },
                  text: qsTr("Here's how you can change the bounds of your screenshot after you've taken it. You can also add beautiful backgrounds here, too!") },
                { face: "star", clip: "Pointing", vm: { editorStep: 2 },
                  text: qsTr("And here's the timeline where you can select the perfect moment from the frame burst Kestrelio recorded during your region capture!") },
                { face: "happy", clip: "Explaining", vm: { editorStep: 3 },
                  text: qsTr("And of course you can add annotations such as arrows, boxes, counters, text, and more! You can highlight text and scribble with simulated pressure. You can redact parts of your screenshot. All editable after the fact (non-destructive).") },
                { face: "neutral happy", vm: { editorStep: 4 },
                  text: qsTr("Our export panel lets you save in several different image formats, pin a screenshot to your screen, drag and drop, and copy and paste to any app.") },
                { face: "happy", clip: "ThumbsUp",
                  text: qsTr("Make Kestrelio feel more “you” by selecting an accent color, theme, and UI scale. Onwards to the next step!") }
            ]
        },
        {
            title: qsTr("Have fun!"),
            lines: script._closingLines(script.withOtherProducts, script.withSignup, script.withSocial)
        }
    ]

    // The invitations name only what the build offers: a sign-up, social channels, other products.
    function _closingLines(withOtherProducts: bool, withSignup: bool, withSocial: bool): var {
        const invitation = withSignup && withSocial
            ? qsTr("Subscribe to our newsletter to get close to the action and hear about what we're building next. And follow us on your favorite social channel for the latest news and updates!")
            : withSignup ? qsTr("Subscribe to our newsletter to get close to the action and hear about what we're building next.")
            : withSocial ? qsTr("Follow us on your favorite social channel for the latest news and updates!") : ""
        const otherProducts = { face: "star", text: qsTr("Be sure to check out some of our other products, too.") }
        const basics = { face: "delighted", clip: "Dancing",
                         text: qsTr("Now you know the basics of Kestrelio. Click Start Capturing to take your first screenshot, and have fun! If you'd like, head over to settings in the system tray to further customize Kestrelio.") }
        if (invitation === "")
            return withOtherProducts ? [otherProducts, basics] : [basics]
        const invite = { face: "neutral happy", text: invitation }
        return withOtherProducts ? [invite, otherProducts, basics] : [invite, basics]
    }

    // The last step, counting the legal step as 0, whose section declares a machine.
    function lastMonitorStepOf(steps: var): int {
        return steps.reduce((last, section, index) => section.monitor ? index + 1 : last, 0)
    }

    // The machine step `step` shows going forward: the last one declared at or before it.
    function monitorMachineForStep(step: int): string {
        return sections.slice(0, Math.max(0, step)).reduce((name, section) => section.monitor || name, "")
    }

    // The machine the monitor plays at line `line` of step `step`: none while a step that brings a new one
    // waits for its first line.
    function monitorMachineAt(step: int, line: int): string {
        if (step < 1)
            return ""
        const target = monitorMachineForStep(step)
        if (line < 0 && target !== monitorMachineForStep(step - 1))
            return ""
        return target
    }

    // The view-model values declared by line `line` of step `step` and the lines before it.
    function monitorVmForLine(step: int, line: int): var {
        const section = sections[step - 1]
        if (!section || !section.lines || line < 0)
            return {}
        return section.lines.slice(0, line + 1).reduce((out, entry) => Object.assign(out, entry.vm || {}), {})
    }

    // The monitor's view-model values there, with the accent colour.
    function monitorVmAt(step: int, line: int, accent: color): var {
        const out = { accentColor: accent }
        if (step < 1 || line < 0)
            return out
        return Object.assign(out, monitorVmForLine(step, line))
    }
}
