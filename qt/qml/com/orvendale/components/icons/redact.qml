import com.orvendale.components

// Redaction: the pixelation mosaic.
MosaicIcon {}
