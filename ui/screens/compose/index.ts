export { ComposeForm, ComposeScreen } from './compose_form';
export { useComposeForm, type ComposeFormProps } from './use_compose_form';
