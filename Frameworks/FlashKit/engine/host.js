"use strict";
// The page that plays one Flash movie for the host program. The host drives it through tgHost
// (load, play, stop, calls into the movie); the movie's ExternalInterface calls and the page's
// news reach the host over the web channel object "host".
(function () {
    window.RufflePlayer = window.RufflePlayer || {};
    window.RufflePlayer.config = {
        polyfills: false,
        autoplay: "on",
        unmuteOverlay: "hidden",
        splashScreen: false,
        contextMenu: "off",
        showSwfDownload: false,
        warnOnUnsupportedContent: false,
        letterbox: "off",
        logLevel: "error",
        openUrlMode: "deny",
        allowNetworking: "all",
        allowScriptAccess: true,
    };

    let host = null;
    const queued = [];
    function tell(method, ...args) {
        if (host)
            host[method](...args);
        else
            queued.push([method, args]);
    }
    // Ready once the channel is up and the stage exists.
    const documentLoaded = new Promise((resolve) => {
        if (document.readyState === "loading")
            document.addEventListener("DOMContentLoaded", resolve, { once: true });
        else
            resolve();
    });
    new QWebChannel(qt.webChannelTransport, (channel) => {
        host = channel.objects.host;
        for (const [method, args] of queued.splice(0))
            host[method](...args);
        documentLoaded.then(() => host.pageReady());
    });

    // The engine runs ExternalInterface.call(name, ...) as the script "return (name)(...arguments);".
    // A plain name that the page does not define goes to the host instead of failing.
    const externalCall = /^return \(([A-Za-z_$][\w$]*)\)\(\.\.\.arguments\);$/;
    function hostFunction(source) {
        const match = typeof source === "string" ? externalCall.exec(source) : null;
        if (!match || match[1] in window)
            return null;
        const name = match[1];
        return function (...args) {
            tell("movieCalled", name, JSON.stringify(args));
            return undefined;
        };
    }
    window.Function = new Proxy(window.Function, {
        construct(target, args, newTarget) {
            return (args.length === 1 && hostFunction(args[0])) || Reflect.construct(target, args, newTarget);
        },
        apply(target, self, args) {
            return (args.length === 1 && hostFunction(args[0])) || Reflect.apply(target, self, args);
        },
    });

    let player = null;
    let loadNumber = 0;

    function bytesOfBase64(text) {
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i)
            bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    window.tgHost = {
        // Replaces the movie. The host hears movieLoaded(number, ok) once the first frame has run
        // (its ExternalInterface functions are then in place).
        load(number, base64, options) {
            loadNumber = number;
            const stage = document.getElementById("stage");
            if (player)
                player.remove();
            player = window.RufflePlayer.newest().createPlayer();
            stage.appendChild(player);
            const current = player;
            let reported = false;
            const report = (ok, detail) => {
                if (reported || current !== player)
                    return;
                reported = true;
                tell("movieLoaded", number, ok, detail || "");
            };
            current.addEventListener("loadedmetadata", () => {
                // The engine runs the first frame one frame time after loading, on an animation
                // frame; the movie's functions are in place after that.
                const frameRate = current.metadata && current.metadata.frameRate > 0 ? current.metadata.frameRate : 24;
                const frameTime = Math.min(1000, 1000 / frameRate);
                setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => report(true))), frameTime);
            });
            current.ruffle().load({
                data: bytesOfBase64(base64),
                swfFileName: options.fileName || "movie.swf",
                base: options.base || undefined,
                wmode: options.transparent ? "transparent" : "opaque",
                scale: options.scale || "exactfit",
                backgroundColor: options.transparent ? null : undefined,
                preferredRenderer: options.renderer || undefined,
            }).catch((error) => report(false, String(error)));
        },
        // Starts the engine with an empty movie, so that the first real one loads at once.
        warmUp(renderer) {
            if (player)
                return;
            const empty = new Uint8Array([0x46, 0x57, 0x53, 0x08, 18, 0, 0, 0, 0x08, 0x00, 0x00, 0x18, 0x01, 0x00,
                0x40, 0x00, 0x00, 0x00]);
            const warming = window.RufflePlayer.newest().createPlayer();
            warming.style.visibility = "hidden";
            document.getElementById("stage").appendChild(warming);
            warming.addEventListener("loadedmetadata", () => warming.remove());
            warming.ruffle()
                .load({ data: empty, swfFileName: "empty.swf", preferredRenderer: renderer || undefined })
                .catch(() => warming.remove());
        },
        play() {
            if (player)
                player.ruffle().resume();
        },
        stop() {
            if (player)
                player.ruffle().suspend();
        },
        setTransparent(transparent) {
            document.body.style.background = transparent ? "transparent" : "white";
        },
        // An ExternalInterface call into the movie: {found, value} as JSON.
        call(name, argumentsJSON) {
            if (!player || !Object.prototype.hasOwnProperty.call(player, name))
                return JSON.stringify({ found: false });
            try {
                const value = player.ruffle().callExternalInterface(name, ...JSON.parse(argumentsJSON));
                return JSON.stringify({ found: true, value: value === undefined ? null : value, undefined: value === undefined });
            } catch (error) {
                return JSON.stringify({ found: true, error: String(error) });
            }
        },
        // The movie's picture as the engine last drew it, as a PNG data URL ("" without one).
        snapshot() {
            const canvas = player && player.shadowRoot ? player.shadowRoot.querySelector("canvas") : null;
            return canvas && canvas.width > 0 && canvas.height > 0 ? canvas.toDataURL("image/png") : "";
        },
        metadata() {
            return JSON.stringify(player && player.metadata ? player.metadata : null);
        },
    };
})();
