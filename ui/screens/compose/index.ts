export { ComposeForm, ComposeScreen, type ComposeFormProps } from './compose_form';
