export { Icon, IconSet, iconNames, type IconName, type IconProps } from './icons';
export { BirdDoodle, LineGlyph, PalaceMark, RingEmblem, type LineGlyphProps, type RingEmblemProps } from './glyphs';
export { PageHeader, type PageHeaderProps } from './page_header';
