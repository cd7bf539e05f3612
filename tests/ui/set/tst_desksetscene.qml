import QtQuick
import QtQuick3D
import QtTest
import com.orvendale.testing

// The desk set's scene as the stage walks it: its models, materials, textures and camera, the baked
// exposure and shadow tiers, and the search for the display by its material's name.
UiTestCase {
    id: testCase

    name: "DeskSetScene"

    readonly property url deskUrl: "qrc:/qt/qml/com/orvendale/components/ui/set/Desk_set.qml"
    readonly property var bakedMaterials: ["GLTF_KeyBoard_01", "GLTF_Material.005", "GLTF_Material", "GLTF_Material.004",
        "GLTF_plastic", "GLTF_Material.002", "GLTF_grey_cloth", "GLTF_Material.001", "GLTF_Low_PolyPlant", "GLTF_M_Mug",
        "GLTF_Headphones"]

    function createDesk(properties: var): Node {
        const component = Qt.createComponent(deskUrl)
        verify(component.status === Component.Ready, component.errorString())
        const desk = createTemporaryObject(component, testCase, properties)
        verify(desk)
        return desk
    }

    // Every object below the root once, depth first through the data lists.
    function everything(root: QtObject): var {
        const result = []
        const visit = object => {
            for (let i = 0; i < object.data.length; ++i) {
                const entry = object.data[i]
                if (result.indexOf(entry) >= 0)
                    continue
                result.push(entry)
                if (entry.data)
                    visit(entry)
            }
        }
        visit(root)
        return result
    }

    function models(desk: Node): var {
        return everything(desk).filter(o => o instanceof Model)
    }

    function modelNamed(desk: Node, name: string): Model {
        return models(desk).find(m => m.objectName === name) || null
    }

    function materialNamed(desk: Node, name: string): var {
        return everything(desk).find(o => o instanceof PrincipledMaterial && o.objectName === name) || null
    }

    // The first node, depth first over children, whose materials hold one named `name`.
    function findByMaterial(node: var, name: string): var {
        if (node.materials) {
            for (let i = 0; i < node.materials.length; ++i) {
                if (node.materials[i] && node.materials[i].objectName === name)
                    return node
            }
        }
        for (let i = 0; i < node.children.length; ++i) {
            const found = findByMaterial(node.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function test_models_data(): var {
        return [
            ["Mug_M_Mug_0", "mug_M_Mug_0_mesh.mesh", "GLTF_M_Mug"],
            ["Object_4.002", "object_0_003_mesh.mesh", "GLTF_Material.001"],
            ["Object_5.001", "object_1_001_mesh.mesh", "Material.003"],
            ["Object_6", "object_2_001_mesh.mesh", "GLTF_Material.002"],
            ["Object_7.001", "object_3_mesh.mesh", "GLTF_Material.004"],
            ["Object_8", "object_4_mesh.mesh", "GLTF_Material.005"],
            ["Desk Mesh", "object_0_mesh.mesh", "GLTF_DeskMaterial"],
            ["Object_4.001", "object_0_002_mesh.mesh", "GLTF_Headphones"],
            ["Keyboard Mesh", "defaultMaterial_mesh.mesh", "GLTF_KeyBoard_01"],
            ["Object_7", "object_2_mesh.mesh", "GLTF_Material"],
            ["Object_4", "object_0_001_mesh.mesh", "GLTF_plastic"],
            ["Object_5", "object_1_mesh.mesh", "screen"],
            ["mouse_pad_grey_cloth_0", "mouse_pad_grey_cloth_0_mesh.mesh", "GLTF_grey_cloth"],
            ["Pot_10_Low_PolyPlant_0", "pot_10_Low_PolyPlant_0_mesh.mesh", "GLTF_Low_PolyPlant"],
            ["Wall", "wall_mesh.mesh", "Wall"]
        ].map(row => ({ tag: row[0], mesh: row[1], material: row[2] }))
    }

    // Each model with its own mesh and one material; only the desk top receives on the reduced tier.
    function test_models(data: var): void {
        const desk = createDesk({ reducedShadows: true })
        const model = modelNamed(desk, data.tag)
        verify(model)
        compare(String(model.source), "meshes/" + data.mesh)
        compare(model.materials.length, 1)
        compare(model.materials[0].objectName, data.material)
        verify(!model.castsShadows)
        compare(model.receivesShadows, data.tag === "Desk Mesh")
        desk.reducedShadows = false
        verify(model.receivesShadows)
        verify(!model.castsShadows)
    }

    function test_counts(): void {
        const desk = createDesk({})
        const all = everything(desk)
        const modelList = models(desk)
        compare(modelList.length, 15)
        compare(new Set(modelList.map(m => String(m.source))).size, 15)
        compare(new Set(modelList.map(m => m.materials[0])).size, 15)
        compare(all.filter(o => o instanceof PrincipledMaterial).length, 15)
        const textures = all.filter(o => o instanceof Texture)
        compare(textures.length, 17)
        compare(textures.filter(t => t.generateMipmaps && t.mipFilter === Texture.Linear).length, 16)
        const keyboard = materialNamed(desk, "GLTF_KeyBoard_01").baseColorMap
        verify(!keyboard.generateMipmaps)
        compare(keyboard.mipFilter, Texture.None)
        verify(modelNamed(desk, "Desk Mesh").receivesReflections)
    }

    function test_materials_data(): var {
        const culled = Material.BackFaceCulling
        return [
            { tag: "Wall", lighting: PrincipledMaterial.FragmentLighting, cull: culled, metalness: 0, roughness: 0.2,
              maps: {} },
            { tag: "GLTF_DeskMaterial", lighting: PrincipledMaterial.FragmentLighting, cull: culled, metalness: 1,
              roughness: 1, maps: { baseColorMap: ["textureData43.png", 1], metalnessMap: ["textureData45.png", 0],
                                    roughnessMap: ["textureData45.png", 0], normalMap: ["textureData47.png", 0],
                                    occlusionMap: ["textureData45.png", 1], emissiveMap: ["textureData.png", 1] } },
            { tag: "GLTF_KeyBoard_01", lighting: PrincipledMaterial.NoLighting, cull: culled, metalness: 0, roughness: 0.5,
              maps: { baseColorMap: ["textureData67.png", 0] } },
            { tag: "GLTF_Material", lighting: PrincipledMaterial.NoLighting, cull: culled, metalness: 0.6,
              roughness: 0.9131, maps: { baseColorMap: ["textureData76.png", 0] } },
            { tag: "GLTF_Material.001", lighting: PrincipledMaterial.NoLighting, cull: culled, metalness: 0.0818,
              roughness: 0.4544, maps: { baseColorMap: ["textureData18.png", 0] } },
            { tag: "screen", lighting: PrincipledMaterial.NoLighting, cull: Material.NoCulling, metalness: 0.2,
              roughness: 0.1, maps: { baseColorMap: ["textureData87.jpg", 0], emissiveMap: ["textureData87.jpg", 0] } },
            { tag: "Material.003", lighting: PrincipledMaterial.FragmentLighting, cull: culled, metalness: 0,
              roughness: 0.5, maps: {} },
            { tag: "GLTF_Low_PolyPlant", lighting: PrincipledMaterial.NoLighting, cull: Material.NoCulling, metalness: 0,
              roughness: 0.5, maps: { baseColorMap: ["textureData103.png", 0] } }
        ]
    }

    function test_materials(data: var): void {
        const material = materialNamed(createDesk({}), data.tag)
        verify(material)
        compare(material.lighting, data.lighting)
        compare(material.cullMode, data.cull)
        fuzzyCompare(material.metalness, data.metalness, 1e-4)
        fuzzyCompare(material.roughness, data.roughness, 1e-4)
        for (const map of ["baseColorMap", "metalnessMap", "roughnessMap", "normalMap", "occlusionMap", "emissiveMap"]) {
            const texture = material[map]
            if (!data.maps[map]) {
                compare(texture, null, map)
                continue
            }
            verify(texture, map)
            verify(String(texture.source).endsWith("maps/" + data.maps[map][0]), map)
            compare(texture.indexUV, data.maps[map][1], map)
        }
        const plant = data.tag === "GLTF_Low_PolyPlant"
        compare(material.alphaMode, plant ? PrincipledMaterial.Mask : PrincipledMaterial.Opaque)
        if (plant) {
            fuzzyCompare(material.alphaCutoff, 0.4556204378604889, 1e-6)
            compare(material.depthDrawMode, Material.OpaquePrePassDepthDraw)
        }
    }

    function test_camera(): void {
        const camera = everything(createDesk({})).find(o => o instanceof PerspectiveCamera)
        compare(camera.objectName, "Step2")
        fuzzyCompare(camera.position.x, 6.57201, 1e-5)
        fuzzyCompare(camera.position.y, 2.70555, 1e-5)
        fuzzyCompare(camera.position.z, 10.6269, 1e-4)
        const expected = [0.706262, -0.00873762, 0.707843, 0.00875728]
        const actual = [camera.rotation.scalar, camera.rotation.x, camera.rotation.y, camera.rotation.z]
        for (let i = 0; i < 4; ++i)
            fuzzyCompare(actual[i], expected[i], 1e-5)
        fuzzyCompare(camera.fieldOfView, 39.59775161743164, 1e-5)
        compare(camera.fieldOfViewOrientation, PerspectiveCamera.Horizontal)
        fuzzyCompare(camera.clipNear, 0.1, 1e-6)
        compare(camera.clipFar, 100)
    }

    function test_bakedExposure_data(): var {
        return [
            { tag: "1", exposure: 1, base: 1, emissive: 1 },
            { tag: "0.9", exposure: 0.9, base: 0.9532, emissive: 0.9 },
            { tag: "0", exposure: 0, base: 0, emissive: 0 }
        ]
    }

    // The baked props and the desk top's lamp follow the exposure; the display, the wall and the mouse's light do not.
    function test_bakedExposure(data: var): void {
        const desk = createDesk({ bakedExposure: data.exposure })
        for (const name of bakedMaterials) {
            const colour = materialNamed(desk, name).baseColor
            fuzzyCompare(colour.r, data.base, 1e-3, name)
            fuzzyCompare(colour.g, data.base, 1e-3, name)
            fuzzyCompare(colour.b, data.base, 1e-3, name)
            compare(colour.a, 1, name)
        }
        const lamp = materialNamed(desk, "GLTF_DeskMaterial").emissiveFactor
        compare(Qt.vector3d(lamp.x, lamp.y, lamp.z).fuzzyEquals(Qt.vector3d(data.emissive, data.emissive, data.emissive), 1e-6), true)
        const screen = materialNamed(desk, "screen").emissiveFactor
        verify(screen.fuzzyEquals(Qt.vector3d(0.8, 0.8, 0.8), 1e-6))
        verify(materialNamed(desk, "Material.003").emissiveFactor.fuzzyEquals(Qt.vector3d(1, 1, 1), 1e-6))
        compare(String(materialNamed(desk, "Wall").baseColor), "#272a2b")
    }

    function test_displayFoundByMaterial(): void {
        const desk = createDesk({})
        const display = findByMaterial(desk, "screen")
        compare(display.objectName, "Object_5")
        const baked = display.materials[0]
        display.materials = [materialNamed(desk, "Wall")]
        compare(findByMaterial(desk, "screen"), null)
        display.materials = [baked]
        compare(findByMaterial(desk, "screen"), display)
    }
}
