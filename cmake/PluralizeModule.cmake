# Writes OUTPUT: the pluralize library at SOURCE as a QML JavaScript library exposing plural(word). The
# prologue gives the library the CommonJS names its module test looks for, so that it fills module.exports.
file(READ "${SOURCE}" library)
file(WRITE "${OUTPUT}" ".pragma library
var module = { exports: {} };
var exports = module.exports;
function require() { return null; }

${library}
function plural(word) {
    return module.exports.plural(word);
}
")
