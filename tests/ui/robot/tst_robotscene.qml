import QtQuick
import QtQuick3D
import QtQuick.Timeline
import QtTest
import com.orvendale.testing

// The robot's scene as its callers walk it: the root's lists, object names, the two reduced tiers, the maps
// and the skins.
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
}
