import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The scene start-up policy driven by hand over a small tree of stand-ins for textures, materials and
// models: when it starts, how it sizes its batches, what it counts as progress, which completions it
// ignores, what it queues and how an attempt ends.
Item {
    id: root

    component FakeTexture: QtObject {
        property bool generateMipmaps: true
        property url source
    }
    component FakeMaterial: QtObject {
        property QtObject baseColorMap: null
        property QtObject emissiveMap: null
    }
    component FakeModel: QtObject {
        default property list<QtObject> data
        property url source
        property list<QtObject> materials
        property bool visible: true
    }
    component FakeNode: QtObject {
        default property list<QtObject> data
    }

    Component {
        id: startupComponent

        OnboardingSceneStartup {
            property var tickets: []
            property var events: []
            property var phases: []
            property int loadRequests: 0
            property int playbackRequests: 0

            onFrameRequested: ticket => tickets.push(ticket)
            onMilestone: name => events.push(name)
            onLoadRequested: {
                loadRequests += 1
                events.push("loadRequested")
            }
            onPlaybackRequested: playbackRequests += 1
            onPhaseChanged: phases.push(phase)
        }
    }

    // `count` models of one mesh, without textures.
    Component {
        id: modelsComponent

        FakeNode {
            id: modelsRoot

            property int count: 0

            function handedOver(startup: var): int {
                return startup.meshes.length + visibleCount()
            }

            function visibleCount(): int {
                let shown = 0
                for (let i = 0; i < modelsRoot.data.length; ++i)
                    shown += modelsRoot.data[i].visible ? 1 : 0
                return shown
            }

            Component.onCompleted: {
                const models = []
                for (let i = 0; i < count; ++i)
                    models.push(modelComponent.createObject(modelsRoot, { source: "meshes/shared.mesh" }))
                modelsRoot.data = models
            }
        }
    }
    Component {
        id: modelComponent

        FakeModel {}
    }

    // Two models sharing one mesh, two materials sharing one texture, a model hidden from the start and
    // a texture that no material uses.
    Component {
        id: sharedComponent

        FakeNode {
            property alias hidden: hiddenModel
            property alias first: firstModel
            property alias second: secondModel
            property alias wall: wallTexture
            property alias unused: unusedTexture

            FakeTexture {
                id: wallTexture
                source: "maps/wall.png"
            }
            FakeTexture {
                id: unusedTexture
                source: "maps/unused.png"
            }
            FakeMaterial {
                id: firstMaterial
                baseColorMap: wallTexture
            }
            FakeMaterial {
                id: secondMaterial
                baseColorMap: wallTexture
                emissiveMap: FakeTexture {
                    source: "maps/glow.png"
                }
            }
            FakeModel {
                id: firstModel
                source: "meshes/shared.mesh"
                materials: [firstMaterial]
            }
            FakeNode {
                FakeModel {
                    id: secondModel
                    source: "meshes/shared.mesh"
                    materials: [secondMaterial, firstMaterial]
                }
            }
            FakeModel {
                id: hiddenModel
                source: "meshes/hidden.mesh"
                visible: false
                materials: [secondMaterial]
            }
        }
    }

    UiTestCase {
        name: "OnboardingSceneStartup"

        function makeStartup(): var {
            return createTemporaryObject(startupComponent, root)
        }

        function started(): var {
            const startup = makeStartup()
            startup.active = true
            startup.shellPresented = true
            startup.indicatorPresented = true
            return startup
        }

        function preparedWith(count: int): var {
            const startup = started()
            const tree = createTemporaryObject(modelsComponent, root, { count: count })
            startup.prepare([tree], null)
            return { startup: startup, tree: tree }
        }

        function lastTicket(startup: var): int {
            return startup.tickets[startup.tickets.length - 1]
        }

        function completeLast(startup: var, workMs: real): void {
            startup.completeFrame(lastTicket(startup), workMs)
        }

        function runToReady(startup: var): void {
            for (let i = 0; i < 100 && !startup.ready; ++i)
                completeLast(startup, 5)
            verify(startup.ready)
        }

        function test_startsOnceAllPreconditionsHold_data(): var {
            const orders = [["shellPresented", "indicatorPresented", "active"],
                            ["shellPresented", "active", "indicatorPresented"],
                            ["indicatorPresented", "shellPresented", "active"],
                            ["indicatorPresented", "active", "shellPresented"],
                            ["active", "shellPresented", "indicatorPresented"],
                            ["active", "indicatorPresented", "shellPresented"]]
            return orders.map(order => ({ tag: order.join(" "), order: order }))
        }

        function test_startsOnceAllPreconditionsHold(data: var): void {
            const startup = makeStartup()
            for (let i = 0; i < data.order.length; ++i) {
                compare(startup.loadRequests, 0)
                startup[data.order[i]] = true
            }
            compare(startup.loadRequests, 1)
            compare(startup.events, ["asset-construction-start", "loadRequested"])
            verify(startup._started)
            compare(startup.phase, "loading")
            startup.active = false
            startup.active = true
            compare(startup.loadRequests, 1)
        }

        function test_retryWhileInactiveWaits(): void {
            const startup = started()
            startup.active = false
            startup.retry()
            compare(startup.phase, "loading")
            verify(!startup._started)
            compare(startup.loadRequests, 1)
            startup.active = true
            compare(startup.loadRequests, 2)
        }

        // The batch after each completed preparation frame, for frames of the given work.
        function test_batchFollowsFrameWork_data(): var {
            return [
                { tag: "light frame restores four", work: [7.9], batches: [4] },
                { tag: "8 ms keeps it", work: [8], batches: [1] },
                { tag: "12 ms keeps it", work: [12], batches: [1] },
                { tag: "heavy frame halves it", work: [7.9, 12.5], batches: [4, 2] },
                { tag: "never below one", work: [7.9, 20, 20, 20], batches: [4, 2, 1, 1] },
                { tag: "band keeps four", work: [7.9, 10], batches: [4, 4] }
            ]
        }

        function test_batchFollowsFrameWork(data: var): void {
            const prepared = preparedWith(20)
            const startup = prepared.startup
            compare(prepared.tree.handedOver(startup), 1)
            let handed = 1
            for (let i = 0; i < data.work.length; ++i) {
                completeLast(startup, data.work[i])
                compare(startup._batch, data.batches[i])
                handed += data.batches[i]
                compare(prepared.tree.handedOver(startup), handed)
            }
        }

        function test_progress_data(): var {
            return [
                { tag: "empty queue", count: 0, readings: [0.5, 0.5, 1] },
                { tag: "five entries, heavy frames", count: 4,
                  readings: [1 / 7, 2 / 7, 3 / 7, 4 / 7, 5 / 7, 6 / 7, 1] }
            ]
        }

        // The first reading is taken right after prepare(), each further one after a completed frame.
        function test_progress(data: var): void {
            const startup = started()
            compare(startup.progress, 0)
            startup.prepare([createTemporaryObject(modelsComponent, root, { count: data.count })], null)
            const readings = [startup.progress]
            while (!startup.ready) {
                completeLast(startup, 20)
                readings.push(startup.progress)
            }
            compare(readings.length, data.readings.length)
            for (let i = 0; i < readings.length; ++i)
                fuzzyCompare(readings[i], data.readings[i], 1e-9)
            completeLast(startup, 20)
            compare(startup.progress, 1)
        }

        function test_ignoredCompletions_data(): var {
            return [
                { tag: "wrong ticket", ignore: s => s.completeFrame(lastTicket(s) + 1, 5) },
                { tag: "repeated ticket", ignore: s => s.completeFrame(lastTicket(s) - 1, 5) },
                { tag: "while inactive", ignore: s => {
                    s.active = false
                    s.completeFrame(lastTicket(s), 5)
                } },
                { tag: "voided by deactivation", ignore: s => {
                    const voided = lastTicket(s)
                    s.active = false
                    s.active = true
                    s.completeFrame(voided, 5)
                } },
                { tag: "after cancel", ignore: s => {
                    s.cancel()
                    s.completeFrame(lastTicket(s), 5)
                } }
            ]
        }

        function test_ignoredCompletions(data: var): void {
            const prepared = preparedWith(6)
            const startup = prepared.startup
            completeLast(startup, 5)
            const phase = startup.phase
            const handed = prepared.tree.handedOver(startup)
            const progress = startup.progress
            const tickets = startup.tickets.length
            data.ignore(startup)
            if (startup.phase !== "cancelled") {
                compare(prepared.tree.handedOver(startup), handed)
                compare(startup.phase, phase)
                compare(startup.progress, progress)
            }
            // Only a reactivation asks for a new frame.
            verify(startup.tickets.length <= tickets + 1)
        }

        function test_reactivatedRevealIssuesNewTicket(): void {
            const startup = preparedWith(0).startup
            compare(startup.phase, "complete")
            completeLast(startup, 5)
            compare(startup.phase, "revealing")
            verify(!startup.covered)
            const voided = lastTicket(startup)
            startup.active = false
            startup.active = true
            verify(lastTicket(startup) > voided)
            startup.completeFrame(voided, 5)
            compare(startup.phase, "revealing")
            completeLast(startup, 5)
            compare(startup.phase, "ready")
            compare(startup.playbackRequests, 1)
            compare(startup.events, ["asset-construction-start", "loadRequested", "asset-construction-end",
                                     "complete-frame-prepared", "scene-presented"])
        }

        function test_queuesEachResourceOnce(): void {
            const startup = started()
            const tree = createTemporaryObject(sharedComponent, root)
            startup.prepare([tree], model => "qrc:/set/" + model.source)
            compare(startup._queue.kinds, ["texture", "texture", "mesh", "model", "model"])
            verify(startup.textures[0] === tree.wall)
            verify(!tree.first.visible && !tree.second.visible && !tree.hidden.visible)
            completeLast(startup, 5)
            compare(startup.meshes.map(String), ["qrc:/set/meshes/shared.mesh"])
            runToReady(startup)
            verify(tree.first.visible && tree.second.visible)
            verify(!tree.hidden.visible)
        }

        function test_handsTexturesAndMeshesOver(): void {
            const startup = started()
            const tree = createTemporaryObject(sharedComponent, root)
            startup.prepare([tree], null)
            compare(startup.textures.length, 1)
            verify(startup.textures[0] === tree.wall)
            completeLast(startup, 5)
            compare(startup.textures.length, 2)
            compare(startup.meshes.length, 1)
            compare(String(startup.meshes[0]), "meshes/shared.mesh")
            runToReady(startup)
            compare(startup.textures.length, 0)
            compare(startup.meshes.length, 0)
            compare(startup._queue.length, 0)
            compare(startup.progress, 1)
        }

        function test_prepareOnlyOnceAfterStart(): void {
            const startup = makeStartup()
            const tree = createTemporaryObject(modelsComponent, root, { count: 3 })
            startup.prepare([tree], null)
            compare(startup.phase, "loading")
            compare(tree.visibleCount(), 3)
            startup.active = true
            startup.shellPresented = true
            startup.indicatorPresented = true
            startup.prepare([tree], null)
            compare(startup.phase, "preparing")
            const other = createTemporaryObject(modelsComponent, root, { count: 2 })
            startup.prepare([other], null)
            compare(startup._queue.length, 4)
            compare(other.visibleCount(), 2)
        }

        function test_endings_data(): var {
            return [
                { tag: "fail", end: s => s.fail("The scene could not load."), phases: ["cancelled", "error"],
                  message: "The scene could not load.", lastEvent: "error", loads: 1 },
                { tag: "retry", end: s => s.retry(), phases: ["cancelled", "loading"], message: "",
                  lastEvent: "loadRequested", loads: 2 }
            ]
        }

        function test_endings(data: var): void {
            const startup = preparedWith(4).startup
            startup.errorMessage = "earlier"
            startup.phases = []
            data.end(startup)
            compare(startup.phases, data.phases)
            compare(startup.errorMessage, data.message)
            compare(startup.events[startup.events.length - 1], data.lastEvent)
            compare(startup.loadRequests, data.loads)
            compare(startup.textures.length, 0)
            compare(startup._queue.length, 0)
            compare(startup.progress, 0)
            verify(startup.covered)
        }
    }
}
