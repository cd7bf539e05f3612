import com.orvendale.components

// A blur: the pixelation mosaic.
MosaicIcon {}
