import QtQuick
import QtQuick3D
import QtQuick.Timeline
import QtTest
import com.orvendale.testing

// The robot's scene as its callers walk it: the root's lists, object names, the two reduced tiers, the maps,
// the skins and the animation clips.
UiTestCase {
    id: testCase

    name: "RobotScene"

    readonly property url robotUrl: "qrc:/qt/qml/com/orvendale/components/ui/robot/Robot.qml"
    readonly property var firstMaterials: ["GLTF_Lime Green Sticker", "GLTF_iridescent Green", "GLTF_Pink Heart",
        "GLTF_Head Translucent Plastic Inner", "GLTF_Black Radiation Sticker", "GLTF_Head Green Translucent Plastic",
        "White Plastic", "GLTF_Chibi Combined.001", "GLTF_Lime Green Circle"]
    readonly property var laterMaterials: ["Black Carbon", "GLTF_Green Translucent Plastic", "GLTF_Inner Plastic",
        "Light Source", "Light Source Dimmer", "Heart Material", "GLTF_Black Absorb", "GLTF_Left Heart"]
    readonly property var opaqueMaterials: ["GLTF_iridescent Green", "White Plastic", "Black Carbon", "Light Source",
        "Light Source Dimmer", "Heart Material"]
    readonly property var jointNames: ["Root", "Foot.L", "AnkleTarget.L", "Foot.R", "AnkleTarget.R", "Torso", "HeadTurn",
        "Head", "Leg.L", "Shin.L", "Ankle.L", "Leg.R", "Shin.R", "Ankle.R"].concat(arm("L"), arm("R"))
    readonly property var mapProperties: ["baseColorMap", "metalnessMap", "roughnessMap", "normalMap", "emissiveMap"]

    // The clips in clip-number order: name, length, and the groups from files and inline, by target id with p, r, s
    // for position, rotation, scale.
    readonly property var clipTable: [
        { name: "[Action Stash]", length: 1917, files: "torso p r, head r, upperArm_L r, forearm_L p r, hand_L r, thumb3_L r, upperArm_R r, forearm_R p r, hand_R r, leg_L p r, shin_L p r, ankle_L r, ankleTarget_L r, foot_L p, leg_R r, shin_R p r, ankle_R r", inline: "ankleTarget_R r, foot_R r" },
        { name: "[Action Stash].001", length: 1084, files: "torso r, head r, upperArm_L r, upperArm_R r, leg_L r, shin_L r, ankle_L r, ankleTarget_L r, foot_L p, leg_R r, shin_R p r, ankle_R r, ankleTarget_R r, foot_R p", inline: "torso p, forearm_L p r, hand_L r, thumb3_L r, forearm_R p r, hand_R r, thumb3_R r, shin_L p, foot_R r" },
        { name: "Idle", length: 1792, files: "torso p r, head r, upperArm_L r, upperArm_R r, leg_L r, shin_L r, ankle_L r, leg_R r, shin_R r, ankle_R r", inline: "forearm_L p r, hand_L r, forearm_R p r, hand_R r, shin_L p, ankleTarget_L r, shin_R p, ankleTarget_R r, foot_R r" },
        { name: "Wave", length: 2500, files: "torso p r, head r, upperArm_L r, upperArm_R r, forearm_R p r, hand_R r, pointer2_R r, pinky2_R r, pinky3_R r, leg_L p r, shin_L p r, ankle_L r, leg_R r, shin_R p r, ankle_R r", inline: "forearm_L p r, hand_L r, thumb3_R r, ankleTarget_L r, ankleTarget_R r, foot_R r" },
        { name: "WalkStart", length: 500, files: "torso p r, head r, upperArm_L r, forearm_L p r, hand_L r, thumb3_L r, upperArm_R r, forearm_R p r, hand_R r, leg_L p r, shin_L p r, ankle_L r, ankleTarget_L r, foot_L p, leg_R r, shin_R p r, ankle_R r", inline: "ankleTarget_R r, foot_R r" },
        { name: "WalkCycle", length: 1084, files: "torso r, head r, upperArm_L r, upperArm_R r, leg_L r, shin_L r, ankle_L r, ankleTarget_L r, foot_L p, leg_R r, shin_R p r, ankle_R r, ankleTarget_R r, foot_R p", inline: "torso p, forearm_L p r, hand_L r, thumb3_L r, forearm_R p r, hand_R r, thumb3_R r, shin_L p, foot_R r" },
        { name: "WalkEnd", length: 1084, files: "torso p r, head r, upperArm_L r, forearm_L p r, hand_L r, thumb3_L r, upperArm_R r, forearm_R p r, hand_R r, leg_L p r, shin_L p r, ankle_L r, ankleTarget_L r, foot_L p, leg_R r, shin_R p r, ankle_R r, ankleTarget_R r, foot_R p", inline: "thumb3_R r, foot_R r" },
        { name: "Explaining", length: 1834, files: "torso p r, head r, upperArm_L r, forearm_L p, hand_L r, thumb2_L r, thumb3_L r, pointer2_L r, pointer3_L r, middle2_L r, middle3_L r, pinky2_L r, pinky3_L r, upperArm_R r, forearm_R p, hand_R r, thumb2_R r, thumb3_R r, pointer2_R r, pointer3_R r, middle2_R r, middle3_R r, pinky2_R r, pinky3_R r, leg_L r, shin_L r, ankle_L r, ankleTarget_L r, leg_R r, shin_R r, ankle_R r, ankleTarget_R r", inline: "forearm_R r, shin_L p, shin_R p, foot_R r" },
        { name: "Giggling", length: 3334, files: "torso p r, head r, upperArm_L r, forearm_L p, hand_L r, upperArm_R r, forearm_R p, hand_R r, leg_L r, shin_L r, ankle_L r, leg_R r, shin_R r, ankle_R r", inline: "forearm_L r, forearm_R r, shin_L p, ankleTarget_L r, shin_R p, ankleTarget_R r, foot_R r" },
        { name: "Dancing", length: 2250, files: "torso p r, head r, upperArm_L r, forearm_L p r, hand_L r, thumb2_L r, thumb3_L r, pointer2_L r, pointer3_L r, middle2_L r, middle3_L r, pinky2_L r, pinky3_L r, upperArm_R r, forearm_R p r, hand_R r, thumb2_R r, thumb3_R r, pointer2_R r, pointer3_R r, middle2_R r, middle3_R r, pinky2_R r, pinky3_R r, leg_L r, shin_L p r, ankle_L r, leg_R r, shin_R p r, ankle_R r", inline: "ankleTarget_L r, ankleTarget_R r, foot_R r" },
        { name: "Pointing", length: 1917, files: "torso p r, head r, upperArm_L r, forearm_L p, hand_L r, pointer1_L r, pinky1_L r, upperArm_R r, forearm_R p, hand_R r, thumb1_R r, thumb2_R r, thumb3_R r, pointer2_R r, middle2_R r, middle3_R r, pinky1_R r, pinky2_R r, pinky3_R r, leg_L p r, shin_L r, ankle_L r, ankleTarget_L r, leg_R r, shin_R r, ankle_R r, ankleTarget_R r", inline: "forearm_L r, forearm_R r, shin_L p, shin_R p, foot_R r" },
        { name: "ThumbsUp", length: 1792, files: "torso p, head r, upperArm_L r, forearm_L p r, hand_L r, thumb2_L r, thumb3_L r, pointer2_L r, pointer3_L r, middle2_L r, middle3_L r, pinky2_L r, pinky3_L r, upperArm_R r, forearm_R p r, hand_R r, wrist_R r, thumb2_R r, thumb3_R r, pointer2_R r, pointer3_R r, middle2_R r, middle3_R r, pinky2_R r, pinky3_R r, leg_L r, shin_L r, ankle_L r, leg_R r, shin_R r, ankle_R r", inline: "shin_L p, ankleTarget_L r, shin_R p, ankleTarget_R r, foot_R r" },
        { name: "Tummy Idle", length: 5334, files: "heart s, belly_Gears r", inline: "" }
    ]

    function arm(side: string): var {
        let names = ["UpperArm", "Forearm", "Wrist", "Hand"].map(n => n + "." + side)
        for (const finger of ["Middle", "Pinky", "Pointer", "Thumb"])
            names = names.concat([1, 2, 3].map(i => finger + i + "." + side))
        return names
    }

    function listOf(list: var): var {
        let result = []
        for (let i = 0; i < list.length; ++i)
            result.push(list[i])
        return result
    }

    // The root's own objects in declaration order. Qt 6.4 lists each of them in data twice, as a resource
    // and as a child, so the walk takes each object once.
    function dataOf(object: QtObject): var {
        let result = []
        for (const entry of listOf(object.data)) {
            if (result.indexOf(entry) < 0)
                result.push(entry)
        }
        return result
    }

    // The callers' search: entries of the root's data with both an animations and a startFrame.
    function clipsOf(robot: Node): var {
        return dataOf(robot).filter(o => o.animations !== undefined && o.startFrame !== undefined)
    }

    function clipLength(robot: Node, name: string): real {
        const clip = clipsOf(robot).find(c => c.objectName === name)
        return clip && clip.framesPerSecond ? 1000 * (clip.endFrame - clip.startFrame) / clip.framesPerSecond : 0
    }

    // A target's id as the scene file names it: its object name with dots and spaces made underscores, the first
    // letter in lower case.
    function idOf(target: QtObject): string {
        const name = target.objectName.replace(/[. ]/g, "_")
        return name.charAt(0).toLowerCase() + name.slice(1)
    }

    // "torso p r, head r" as pairs "torso position", "torso rotation", "head rotation".
    function pairsOf(list: string): var {
        const properties = { p: "position", r: "rotation", s: "scale" }
        let pairs = []
        for (const entry of list.split(", ").filter(e => e !== "")) {
            const words = entry.split(" ")
            for (const letter of words.slice(1))
                pairs.push(words[0] + " " + properties[letter])
        }
        return pairs
    }

    function groupsOf(clip: Timeline): var {
        return listOf(clip.keyframeGroups).map(g => ({ pair: idOf(g.target) + " " + g.property, target: g.target,
                                                      property: g.property, fromFile: String(g.keyframeSource) !== "" }))
    }

    function createRobot(properties: var): Node {
        const component = Qt.createComponent(robotUrl)
        verify(component.status === Component.Ready, component.errorString())
        const robot = createTemporaryObject(component, testCase, properties)
        verify(robot)
        return robot
    }

    // Every object below the root, depth first through the data lists (textures, materials, skins, nodes).
    function everything(root: QtObject): var {
        let result = []
        for (const child of dataOf(root)) {
            result.push(child)
            if (child.data !== undefined)
                result = result.concat(everything(child))
        }
        return result
    }

    function findByName(root: QtObject, name: string): var {
        let found = []
        for (const child of listOf(root.children)) {
            if (child.objectName === name)
                found.push(child)
            found = found.concat(findByName(child, name))
        }
        return found
    }

    function materials(robot: Node): var {
        return dataOf(robot).filter(o => o instanceof PrincipledMaterial)
    }

    function models(robot: Node): var {
        return everything(robot).filter(o => o instanceof Model)
    }

    function test_rootListsItsPartsInOrder(): void {
        const robot = createRobot({})
        const data = dataOf(robot)
        compare(data.length, 14 + 9 + 2 + 8 + 1 + 13)
        for (let i = 0; i < 14; ++i)
            verify(data[i] instanceof Texture, "entry " + i)
        compare(data.slice(14, 23).map(m => m.objectName), firstMaterials)
        verify(data[23] instanceof Skin && data[24] instanceof Skin)
        compare(data.slice(25, 33).map(m => m.objectName), laterMaterials)
        verify(data.slice(14, 23).concat(data.slice(25, 33)).every(m => m instanceof PrincipledMaterial))
        compare(data[33].objectName, "Armature")
        verify(data[33] instanceof Node && !(data[33] instanceof Model))
        verify(data.slice(34).every(c => c instanceof Timeline))
    }

    function test_objectNamesAreDistinct(): void {
        const robot = createRobot({})
        const named = everything(robot).filter(o => o.objectName !== "")
        compare(named.length, 116)
        compare(new Set(named.map(o => o.objectName)).size, 116)
        compare(named.filter(o => o instanceof PrincipledMaterial).length, 17)
        compare(named.filter(o => o instanceof Model).length, 36)
        compare(named.filter(o => o instanceof Node && !(o instanceof Model)).length, 50)
        compare(named.filter(o => o instanceof Timeline).length, 13)
        verify(everything(robot).filter(o => o instanceof Texture || o instanceof Skin).every(o => o.objectName === ""))
    }

    function test_namesAreFoundExactly_data(): var {
        return [
            { tag: "Face", name: "Face", count: 1 },
            { tag: "lower-case face", name: "face", count: 0 },
            { tag: "ear anchor without its dot", name: "EarAnchorL", count: 0 },
            { tag: "ear anchor in other case", name: "earanchor.l", count: 0 },
            { tag: "HeadTurn", name: "HeadTurn", count: 1 },
            { tag: "BubbleAnchor", name: "BubbleAnchor", count: 1 },
            { tag: "EarAnchor.R", name: "EarAnchor.R", count: 1 }
        ]
    }

    function test_namesAreFoundExactly(data: var): void {
        const robot = createRobot({})
        const found = findByName(robot, data.name)
        compare(found.length, data.count)
        if (data.name === "Face")
            verify(found[0] instanceof Model)
    }

    function checkTier(robot: Node, reduced: bool): void {
        for (const material of materials(robot)) {
            const blended = opaqueMaterials.indexOf(material.objectName) < 0
            compare(material.alphaMode, blended ? PrincipledMaterial.Blend : PrincipledMaterial.Opaque, material.objectName)
            compare(material.cullMode, blended && !reduced ? Material.NoCulling : Material.BackFaceCulling, material.objectName)
        }
        compare(models(robot).filter(m => m.receivesShadows).length, reduced ? 0 : 24)
        compare(models(robot).filter(m => m.castsShadows).length, 14)
    }

    function test_tiers_data(): var {
        return [
            { tag: "full", reduced: false },
            { tag: "reduced", reduced: true }
        ]
    }

    function test_tiers(data: var): void {
        const robot = createRobot({ reducedShadows: data.reduced, reducedTranslucency: data.reduced })
        checkTier(robot, data.reduced)
        // Flipped after creation, the bound properties follow, and come back.
        robot.reducedShadows = !data.reduced
        robot.reducedTranslucency = !data.reduced
        checkTier(robot, !data.reduced)
        robot.reducedShadows = data.reduced
        robot.reducedTranslucency = data.reduced
        checkTier(robot, data.reduced)
    }

    function test_oneMapUrlReplacesOneMap(): void {
        const plain = createRobot({})
        const other = Qt.resolvedUrl("other.png")
        const robot = createRobot({ textureData24: other })
        const sources = r => materials(r).map(m => mapProperties.map(p => m[p] ? String(m[p].source) : ""))
        const before = sources(plain), after = sources(robot)
        let changed = []
        for (let m = 0; m < before.length; ++m) {
            for (let p = 0; p < mapProperties.length; ++p) {
                if (before[m][p] !== after[m][p])
                    changed.push(materials(robot)[m].objectName + " " + mapProperties[p] + " " + after[m][p])
            }
        }
        compare(changed, ["GLTF_Chibi Combined.001 baseColorMap " + other])
        const atlas = String(materials(plain).find(m => m.objectName === "GLTF_Chibi Combined.001").baseColorMap.source)
        // Relative, so that the texture resolves it against the scene's own folder.
        compare(atlas, "maps/textureData24.png")
    }

    function test_everyMapIsAMipmappedTexture(): void {
        const robot = createRobot({})
        let used = new Set()
        for (const material of materials(robot)) {
            for (const property of mapProperties) {
                const map = material[property]
                if (!map)
                    continue
                verify(map instanceof Texture, material.objectName + " " + property)
                verify(String(map.source) !== "", material.objectName + " " + property)
                verify(map.generateMipmaps)
                compare(map.mipFilter, Texture.Linear)
                used.add(map)
            }
        }
        compare(used.size, 14)
    }

    function test_skinsUndoTheRestPose(): void {
        const robot = createRobot({})
        const skins = dataOf(robot).filter(o => o instanceof Skin)
        compare(skins.length, 2)
        for (const skin of skins) {
            compare(listOf(skin.joints).map(j => j.objectName), jointNames)
            compare(skin.inverseBindPoses.length, 46)
            for (let i = 0; i < 46; ++i) {
                const pose = skin.inverseBindPoses[i]
                compare(pose.row(3), Qt.vector4d(0, 0, 0, 1), jointNames[i])
                // The root stands untransformed, so a joint's scene transform is its rest transform in the
                // component's space.
                const product = pose.times(skin.joints[i].sceneTransform)
                verify(product.fuzzyEquals(Qt.matrix4x4(), 1e-5), jointNames[i] + ": " + product)
            }
            verify(skin.inverseBindPoses[6].fuzzyEquals(skin.inverseBindPoses[7], 1e-6))
        }
    }

    function test_clipsStandParkedInClipNumberOrder(): void {
        const robot = createRobot({})
        const clips = clipsOf(robot)
        compare(clips.map(c => c.objectName), clipTable.map(c => c.name))
        for (let i = 0; i < clips.length; ++i) {
            const clip = clips[i]
            verify(clip instanceof Timeline, clip.objectName)
            compare(clip.framesPerSecond, 1000)
            compare(clip.startFrame, 0)
            compare(clip.endFrame, clipTable[i].length, clip.objectName)
            compare(clip.currentFrame, 0)
            verify(!clip.enabled)
            compare(clip.animations.length, 1)
            const animation = clip.animations[0]
            verify(animation instanceof TimelineAnimation)
            verify(!animation.running)
            // The animation keeps Animation.Infinite as any negative count.
            verify(animation.loops < 0, clip.objectName)
            compare([animation.duration, animation.from, animation.to], [clip.endFrame, 0, clip.endFrame])
        }
    }

    function test_clipsHoldTheirListedGroups(): void {
        const robot = createRobot({})
        const clips = clipsOf(robot)
        let files = 0, inline = 0
        for (let i = 0; i < clips.length; ++i) {
            const groups = groupsOf(clips[i])
            const name = clips[i].objectName
            compare(groups.filter(g => g.fromFile).map(g => g.pair).sort(), pairsOf(clipTable[i].files).sort(), name)
            compare(groups.filter(g => !g.fromFile).map(g => g.pair).sort(), pairsOf(clipTable[i].inline).sort(), name)
            compare(new Set(groups.map(g => g.pair)).size, groups.length, name)
            // The groups of one target stand together, position before rotation.
            const order = ["position", "rotation", "scale"]
            for (let k = 1; k < groups.length; ++k) {
                const earlier = groups.slice(0, k - 1).some(g => g.target === groups[k].target)
                verify(!earlier || groups[k - 1].target === groups[k].target, name + " " + groups[k].pair)
                if (groups[k - 1].target === groups[k].target)
                    verify(order.indexOf(groups[k - 1].property) < order.indexOf(groups[k].property), name + " " + groups[k].pair)
            }
            files += groups.filter(g => g.fromFile).length
            inline += groups.filter(g => !g.fromFile).length
        }
        compare([files, inline], [279, 70])
    }

    function test_lengthsTimeTheWalk(): void {
        const robot = createRobot({})
        compare(clipLength(robot, "[Action Stash]"), 1917)
        compare(clipLength(robot, "Pointing"), 1917)
        const walk = cycles => clipLength(robot, "WalkStart") + cycles * clipLength(robot, "WalkCycle") + clipLength(robot, "WalkEnd")
        compare(walk(0), 1584)
        compare(walk(2), 3752)
    }

    function test_clipsAreFoundByTheirExactName_data(): var {
        return [
            { tag: "Idle", name: "Idle", count: 1 },
            { tag: "idle in lower case", name: "idle", count: 0 },
            { tag: "WalkStart with a space", name: "Walk Start", count: 0 },
            { tag: "[Action Stash]", name: "[Action Stash]", count: 1 },
            { tag: "Tummy Idle", name: "Tummy Idle", count: 1 }
        ]
    }

    function test_clipsAreFoundByTheirExactName(data: var): void {
        const robot = createRobot({})
        compare(clipsOf(robot).filter(c => c.objectName === data.name).length, data.count)
        compare(clipLength(robot, data.name) > 0, data.count > 0)
    }

    function test_accessoryAndBodyClipsMoveApart(): void {
        const robot = createRobot({})
        const clips = clipsOf(robot)
        const accessory = groupsOf(clips.find(c => c.objectName === "Tummy Idle"))
        compare(accessory.map(g => g.pair).sort(), ["belly_Gears rotation", "heart scale"])
        let bodyPairs = new Set()
        for (const clip of clips.filter(c => c.objectName !== "Tummy Idle")) {
            for (const group of groupsOf(clip))
                bodyPairs.add(group.pair)
        }
        verify(accessory.every(g => !bodyPairs.has(g.pair)))
        // The head aim's wrapper, the anchors and the face stay the callers'; the head turns but never moves.
        const untouched = ["HeadTurn", "BubbleAnchor", "EarAnchor.L", "EarAnchor.R", "Face"]
        for (const clip of clips) {
            for (const group of groupsOf(clip)) {
                verify(untouched.indexOf(group.target.objectName) < 0, clip.objectName + " " + group.pair)
                verify(group.pair !== "head position", clip.objectName)
            }
        }
    }
}
