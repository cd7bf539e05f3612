import QtQuick
import QtQuick3D
import com.orvendale.components

// The onboarding's 3D stage: the desk set and the robot, built by two asynchronous loaders once the start-up
// asks for them, under the framing's camera and lights, with the face and the desk monitor as live
// textures. The window turns the framing drivers into the values given here.
View3D {
    id: stage

    required property OnboardingSceneStartup startup
    required property bool sceneActive
    // The loaders may hold their scenes.
    required property bool loading
    // The items the face's and the monitor's textures are drawn from.
    required property Item faceSource
    required property Item monitorSource
    // The monitor has content to show: its live screen replaces the baked wallpaper but in the closeup.
    required property bool monitorHasContent
    required property bool closeup

    // The framed values.
    required property vector3d cameraPosition
    required property quaternion cameraRotation
    required property real fieldOfView
    required property vector3d keyRotation
    required property real keyBrightness
    required property real rimBrightness
    required property real probeExposure
    required property real bakedExposure
    required property vector3d robotPosition
    required property real robotYaw
    // The robot inside its wrapper, so that the wrapper turns it about its feet.
    required property vector3d robotChildOffset

    readonly property Loader3D deskLoader: deskSet
    readonly property Loader3D robotLoader: robotWrapper
    readonly property DirectionalLight rimLight: rim
    readonly property PerspectiveCamera stageCamera: stageCam
    readonly property ResourceLoader resources: stageResources
    readonly property PrincipledMaterial faceMaterial: liveFaceMaterial
    readonly property CustomMaterial screenMaterial: liveScreenMaterial
    readonly property Texture screenTexture: monitorTexture
    // The desk monitor's display and the baked material it comes with, once the desk set has loaded.
    property Model screenModel: null
    property Material bakedScreenMaterial: null

    signal robotLoaded()

    onCloseupChanged: applyMonitorScreen()
    onMonitorHasContentChanged: applyMonitorScreen()

    // Both loaders get their scenes afresh, with their initial values.
    function load(reducedQuality: bool): void {
        deskSet.setSource(Qt.resolvedUrl("set/Desk_set.qml"), {
            scale: Qt.vector3d(96, 96, 96), position: Qt.vector3d(0, -212, 0), reducedShadows: reducedQuality,
            reducedTranslucency: reducedQuality, bakedExposure: bakedExposure })
        robotWrapper.setSource(Qt.resolvedUrl("robot/Robot.qml"), {
            scale: Qt.vector3d(96, 96, 96), position: robotChildOffset, reducedShadows: reducedQuality,
            reducedTranslucency: reducedQuality })
    }

    // The first node, depth first, that carries a material of that name.
    function _findModelByMaterial(node: Object3D, matName: string): Model {
        const model = node instanceof Model ? node : null
        if (model) {
            for (let i = 0; i < model.materials.length; ++i) {
                const material = model.materials[i]
                if (material && material.objectName === matName)
                    return model
            }
        }
        for (let i = 0; i < node.children.length; ++i) {
            const found = _findModelByMaterial(node.children[i], matName)
            if (found)
                return found
        }
        return null
    }

    // The live screen on the desk monitor, its baked wallpaper in the closeup. Only while the monitor has
    // content to show: without it the wallpaper stays.
    function applyMonitorScreen(): void {
        if (!monitorHasContent || !deskSet.item || !monitorTexture.sourceItem)
            return
        if (!screenModel) {
            screenModel = _findModelByMaterial(deskSet.item, "screen")
            if (!screenModel) {
                Logger.warn("Onboarding", "no model found with the 'screen' material")
                return
            }
            bakedScreenMaterial = screenModel.materials[0]
        }
        screenModel.materials = [closeup ? bakedScreenMaterial : liveScreenMaterial]
    }

    // The baked exposure follows the framing through its Binding from here on.
    function _deskLoaded(): void {
        screenModel = null
        bakedScreenMaterial = null
        applyMonitorScreen()
    }

    readonly property real renderPixelRatio: Screen.devicePixelRatio
    readonly property bool assetsReady: deskSet.status === Loader3D.Ready
                                        && robotWrapper.status === Loader3D.Ready
    readonly property bool assetsFailed: deskSet.status === Loader3D.Error
                                         || robotWrapper.status === Loader3D.Error

    renderMode: View3D.Offscreen
    camera: stageCam
    visible: stage.sceneActive && assetsReady && stage.startup.phase !== "loading"
             && stage.startup.phase !== "error" && stage.startup.phase !== "cancelled"
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "#1c1c1b"
        antialiasingMode: SceneEnvironment.NoAA
        aoStrength: 0
        specularAAEnabled: false
        lightProbe: Texture {
            source: "qrc:/ibl/studio_kontrast_04_1k.ktx"
        }
        probeExposure: stage.probeExposure
        probeOrientation: Qt.vector3d(0, 21.6, 0)
    }

    // The resources the start-up hands over, uploaded by this view's own renderer.
    ResourceLoader {
        id: stageResources
        meshSources: stage.startup.meshes
    }

    PerspectiveCamera {
        id: stageCam
        objectName: "stageCam"
        position: stage.cameraPosition
        rotation: stage.cameraRotation
        fieldOfView: stage.fieldOfView
        fieldOfViewOrientation: PerspectiveCamera.Horizontal
        clipNear: 200
        clipFar: 4500
    }

    Node {
        id: robotRoot

        Loader3D {
            id: deskSet
            objectName: "deskLoader"
            asynchronous: true
            active: stage.loading
            onLoaded: stage._deskLoaded()
        }
        Binding {
            target: deskSet.item
            property: "bakedExposure"
            value: stage.bakedExposure
            when: deskSet.status === Loader3D.Ready
        }
        DirectionalLight {
            id: keyLight
            objectName: "keyLight"
            eulerRotation: stage.keyRotation
            color: "#fcfff4"
            brightness: stage.keyBrightness
            castsShadow: true
            shadowFactor: 100
            shadowMapQuality: Light.ShadowMapQualityMedium
            shadowMapFar: 2000
            shadowFilter: 8
            shadowBias: 20
        }
        DirectionalLight {
            id: rim
            objectName: "rimLight"
            eulerRotation: Qt.vector3d(-5, 140, 0)
            color: "#1d01ff"
            // Never quite off: a light at 0 drops out of every material's shaders, and the
            // first walk from the legal framing would compile them all again.
            brightness: Math.max(stage.rimBrightness, 1e-4)
            castsShadow: false
        }
        // Also the robot's wrapper, which turns it about its feet.
        Loader3D {
            id: robotWrapper
            objectName: "robotLoader"
            asynchronous: true
            active: deskSet.active
            position: stage.robotPosition
            eulerRotation: Qt.vector3d(0, stage.robotYaw, 0)
            onLoaded: stage.robotLoaded()
        }
        Binding {
            target: robotWrapper.item
            property: "position"
            value: stage.robotChildOffset
            when: robotWrapper.status === Loader3D.Ready
        }
        PrincipledMaterial {
            id: liveFaceMaterial
            objectName: "liveFaceMaterial"

            readonly property color faceColor: "#96e82b"
            readonly property real faceBoost: 2.8

            baseColor: "#171717"
            roughness: 0.25
            cullMode: Material.NoCulling
            emissiveFactor: Qt.vector3d(Math.pow(faceColor.r, 2.2) * faceBoost,
                                        Math.pow(faceColor.g, 2.2) * faceBoost,
                                        Math.pow(faceColor.b, 2.2) * faceBoost)
            emissiveMap: Texture {
                sourceItem: stage.startup._started ? stage.faceSource : null
                flipV: false
                generateMipmaps: true
                mipFilter: Texture.Linear
            }
        }
        CustomMaterial {
            id: liveScreenMaterial
            objectName: "liveScreenMaterial"

            property real sharpness: 0.45
            property TextureInput screenMap: TextureInput {
                texture: monitorTexture
            }

            shadingMode: CustomMaterial.Unshaded
            cullMode: Material.NoCulling
            vertexShader: "shaders/monitorsharpen.vert"
            fragmentShader: "shaders/monitorsharpen.frag"
        }
        Texture {
            id: monitorTexture
            objectName: "monitorTexture"
            sourceItem: stage.startup._started ? stage.monitorSource : null
            flipV: false
            generateMipmaps: true
            mipFilter: Texture.Linear
        }
    }
}
