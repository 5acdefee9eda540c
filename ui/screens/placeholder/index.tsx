// Stand-ins that show only a screen's own heading until the screen itself is
// built; each is replaced by one line in ../registry.tsx.
import { appInfo } from '../../platform';
import { PageHeader } from '../../frame/widgets';

function MainHeader({ title, description }: { title: string; description?: string }) {
  return <PageHeader kicker={`${appInfo.name} · ${title}`} title={title} description={description} />;
}

function TopBarTitle({ title }: { title: string }) {
  return (
    <header className="topbar">
      <h1 className="topbar__title">{title}</h1>
    </header>
  );
}

export const ListPlaceholder = () => <MainHeader title="观象" />;
export const NumbersPlaceholder = () => (
  <MainHeader title="术普" description="按术的类型查看每个号码的全部来源记录与描述。" />
);
export const PredictionsPlaceholder = () => (
  <MainHeader title="推算" description="把推算出的一组号码存下来；以后按类型回看，逐个号码找来源。" />
);
export const DocsPlaceholder = () => <MainHeader title="经藏" description="九宫八卦 · 河图洛书 · 只读" />;
export const SettingsPlaceholder = () => <MainHeader title="设置" description="外观与数据" />;
export const DetailPlaceholder = (_: { id: string }) => <TopBarTitle title="记录" />;
export const ComposePlaceholder = ({ id }: { id?: string }) => <TopBarTitle title={id !== undefined ? '编辑' : '记一条'} />;
export const ImportPlaceholder = () => <TopBarTitle title="导入" />;
export const WorkbenchPlaceholder = () => <MainHeader title="观象" />;
