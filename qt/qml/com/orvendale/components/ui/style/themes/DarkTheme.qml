import QtQml

// The dark palette: the base values as they are.
BaseTheme {
}
