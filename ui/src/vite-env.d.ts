/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_UPDATE_SERVER_ADDRESS?: string;
  readonly VITE_SUPPORT_EMAIL_ADDRESS?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
