// One reference drawing on the 河图洛书 tab, and its full-screen view.
import type { ReferenceFigure } from './figures';
import { Overlay } from './overlay';

function Drawing({ figure, className }: { figure: ReferenceFigure; className: string }) {
  // The vector form is our own shipped asset, inlined so it follows the theme.
  return figure.svg ? (
    <div className={`${className} ${className}--svg`} data-drawing="" dangerouslySetInnerHTML={{ __html: figure.svg }} />
  ) : (
    <img
      className={`${className} ${className}--img`}
      data-drawing=""
      src={figure.src}
      alt={figure.title}
      width={figure.width}
      height={figure.height}
    />
  );
}

export function FigureStage({ figure, onOpen }: { figure: ReferenceFigure; onOpen: () => void }) {
  return (
    <div className="figstage" data-figure={figure.id}>
      <div className="figstage__head">
        <b className="figstage__title">{figure.title}</b>
        <span className="figstage__subtitle">{figure.subtitle}</span>
      </div>
      <button type="button" className="figstage__open" aria-label={`全屏查看${figure.title}`} onClick={onOpen}>
        <Drawing figure={figure} className="figstage__art" />
      </button>
      <p className="figstage__caption">{figure.caption}</p>
      <button type="button" className="btn" onClick={onOpen}>
        全屏看图
      </button>
    </div>
  );
}

export function FigureViewer({ figure, onClose }: { figure: ReferenceFigure; onClose: () => void }) {
  return (
    <Overlay label={figure.title} className="viewer viewer--figure" onClose={onClose} caption={figure.caption}>
      <div className="viewer__stage">
        <Drawing figure={figure} className="viewer__art" />
      </div>
    </Overlay>
  );
}
